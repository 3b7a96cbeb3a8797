// File data sources: what the family file stores a file through. A source
// stands for a file on disk, described by a picture record, and opens a
// readable stream of it when the data are wanted.
#ifndef PACKAGEFILES_FILEDATASRC_H
#define PACKAGEFILES_FILEDATASRC_H

#include "foundation/datasource.h"
#include "foundation/str.h"
#include "foundation/version.h"

#include <windows.h>

#include <memory>

class CMPREC;
class DATASOURCE;
class IWSFILE;

// The interface, in slot order. The reserved slots keep their place for the
// callers that count on it; implementations answer as noted.
class FILEDATASRC {
public:
    FILEDATASRC() = default;
    FILEDATASRC(const FILEDATASRC&) = delete;
    FILEDATASRC& operator=(const FILEDATASRC&) = delete;
    virtual ~FILEDATASRC() = default;

    // A record or disk entry is known.
    virtual bool IsValid() const = 0;
    virtual DWORD GetAttributes() const = 0;
    virtual FILETIME GetTime() const = 0;
    virtual STR GetPath() const = 0;
    virtual bool Reserved5() const = 0;    // true
    // The file's version resource; no version information when it has none.
    virtual VERSION GetVersion() const = 0;
    // A readable stream of the file, which the source keeps; null when the
    // file cannot be opened (reported by the source's report mode).
    virtual DATASOURCE* OpenFile() = 0;
    virtual bool IsFolder() const = 0;
    virtual DWORD Reserved9() const = 0;   // 0
    virtual bool Reserved10() const = 0;   // true
    // The path into out.
    virtual void GetPathText(STR& out) const;
    virtual void CloseFile() = 0;
    // The name part of the path ("" for a path without one).
    virtual STR GetNamePart() const;
    virtual void SetPath(LPCSTR path) = 0;
    virtual DWORD Reserved15() const = 0;  // 0
    // The short (8.3) name, "" when the file has none of its own.
    virtual STR GetSecondName() const = 0;
    virtual DWORD GetSize() const = 0;
};

// A source that holds its path.
class BASEFILEDATASRC : public FILEDATASRC {
public:
    explicit BASEFILEDATASRC(LPCSTR path) : m_path(path) {}

    STR GetPath() const override { return m_path; }
    void SetPath(LPCSTR path) override { m_path = path; }

protected:
    STR m_path;
};

// A file on disk, described by a picture record. Without a record the path
// is looked up on disk (hidden, system and folder entries admitted) and a
// record of the entry is made, owned by the source; when nothing is found
// the source is not valid and every description answers 0 or "".
class IWSFILEDATASRC : public BASEFILEDATASRC {
public:
    // record (may be null) is borrowed and must outlive the source.
    IWSFILEDATASRC(LPCSTR path, const CMPREC* record, REPORTMODE reportMode);
    ~IWSFILEDATASRC() override;

    bool IsValid() const override { return m_record != nullptr; }
    DWORD GetAttributes() const override;
    FILETIME GetTime() const override;
    bool Reserved5() const override { return true; }
    VERSION GetVersion() const override;
    // Opened read-only on the first call; the same stream afterwards.
    DATASOURCE* OpenFile() override;
    bool IsFolder() const override;
    DWORD Reserved9() const override { return 0; }
    bool Reserved10() const override { return true; }
    // Deletes the stream.
    void CloseFile() override;
    DWORD Reserved15() const override { return 0; }
    STR GetSecondName() const override;
    // The open stream's size, else the record's.
    DWORD GetSize() const override;

private:
    const CMPREC* m_record;
    std::unique_ptr<CMPREC> m_ownedRecord;
    std::unique_ptr<IWSFILE> m_stream;
    REPORTMODE m_reportMode;
};

#endif
