// Path remapping: a picture records, beside a long folder name, the short
// (8.3) name the folder had on the picture's computer, and INI files and
// registry values in the package may name the folder by that short path. On
// this computer the installed folder can get another short name. During one
// install the mapper collects which recorded short paths stand for which
// installed long paths and which INI files and registry values mention them;
// at the end it rewrites each mention to the short path the folder really
// has, as the file system gives it.
#ifndef INSTALL_PATHMAPPER_H
#define INSTALL_PATHMAPPER_H

#include "foundation/str.h"
#include "install/installengine.h"

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

class CMPREC;
class INIFILE;
class IWFILE;
class UNAPPLYFILE;

// A place that mentions a path.
class MAPREF {
public:
    virtual ~MAPREF() = default;
    // Replaces each mention of recorded by current; the unapply files (either
    // may be null) learn the new content. False when the place could not be
    // rewritten (it is then left as it was).
    virtual bool Apply(const STR& recorded, const STR& current, IWFILE* commonUnapply, IWFILE* userUnapply) = 0;
    // True when this refers to the same place as other.
    virtual bool IsSame(const MAPREF& other) const = 0;
};

// An INI (or text) file installed at a path, from a package record (null
// when the install engine names only the file).
class CMPRECREF : public MAPREF {
public:
    CMPRECREF(LPCSTR iniPath, const CMPREC* record) : m_iniPath(iniPath), m_record(record) {}
    // Rewrites the file's lines through a new file that replaces it only when
    // complete, in the file's own encoding (ANSI or UTF-16); a file without a
    // mention is not written. A new file's rollback records get its new time
    // and size.
    bool Apply(const STR& recorded, const STR& current, IWFILE* commonUnapply, IWFILE* userUnapply) override;
    bool IsSame(const MAPREF& other) const override;

    const STR& GetIniPath() const { return m_iniPath; }
    const CMPREC* GetRecord() const { return m_record; }

private:
    STR m_iniPath;
    const CMPREC* m_record;   // the package's, may be null; kept for the caller, never read here
};

// A registry value: its key as a path from the root's name
// ("HKEY_LOCAL_MACHINE\Software\Tool") and its name ("" the default value).
class REGVALREF : public MAPREF {
public:
    REGVALREF(LPCSTR keyPath, LPCSTR valueName) : m_keyPath(keyPath), m_valueName(valueName) {}
    // Strings, expandable strings and each string of a multi-string are
    // rewritten; binary data only where a mention keeps its length, every
    // other byte as it was; other types are left alone. The unapply files'
    // records of the value take the new data.
    bool Apply(const STR& recorded, const STR& current, IWFILE* commonUnapply, IWFILE* userUnapply) override;
    bool IsSame(const MAPREF& other) const override;

    const STR& GetKeyPath() const { return m_keyPath; }
    const STR& GetValueName() const { return m_valueName; }

private:
    STR m_keyPath;
    STR m_valueName;
};

typedef std::vector<std::unique_ptr<MAPREF>> MAPREFLIST;

// One recorded path: the installed long path it stands for, the recorded
// short path, the short path the folder has here (upper case, found by
// Apply) and the places that mention it.
struct PATHMAPENTRY {
    STR longPath;
    STR recordedPath;
    STR currentPath;
    MAPREFLIST refs;

    // Adds ref unless the same place is already there.
    void AddRef(std::unique_ptr<MAPREF> ref);
};

// Orders recorded paths without regard to case.
struct PATHORDER {
    bool operator()(const STR& left, const STR& right) const;
};

class PATHMAPPER : public INSTALLPATHMAPPER {
public:
    PATHMAPPER() = default;
    PATHMAPPER(const PATHMAPPER&) = delete;
    PATHMAPPER& operator=(const PATHMAPPER&) = delete;

    // For an installed record with a recorded second name: each folder where
    // the installed path and the recorded one part (other than in case)
    // becomes an entry {long prefix, recorded prefix} under the recorded
    // prefix (an entry there takes the new paths and keeps its places).
    void AddNamePair(LPCSTR installedPath, LPCSTR recordedPath);
    // After an INI record was merged into the file at iniPath: each path in
    // the record's stored text that holds a short name after its first
    // component gets the file as a place (the entry made when missing).
    // False when the record's data cannot be read.
    bool AddIniFileRefs(LPCSTR iniPath, const CMPREC& record, IWFILE& package);
    // For a value written by the registry apply: each path in text that is
    // an entry with a long path gets the value as a place.
    void AddRegistryValueRefs(LPCSTR keyPath, LPCSTR valueName, LPCSTR text);

    // INSTALLPATHMAPPER, for the install engine: AddNamePair; the paths in
    // the lines of an INI file as it will be written; Apply with the family
    // files of the run's unapply files.
    void AddPathPair(LPCSTR path, LPCSTR alternatePath) override;
    void AddIniReferences(LPCSTR path, const INIFILE& file) override;
    bool Apply(HWND owner, UNAPPLYFILE* common, UNAPPLYFILE* user) override;
    // REGPATHMAPPER: AddRegistryValueRefs.
    void MapRegistryValue(const STR& keyPath, const STR& valueName, const STR& text) override;

    // At the end of a successful install: for each entry with places and a
    // long path whose short form here differs from the recorded one, every
    // place is rewritten. Every entry is dropped afterwards. False when a
    // place could not be rewritten (the others still are).
    bool Apply(IWFILE* commonUnapply, IWFILE* userUnapply);

    // The entry recorded under path; null when none (for tests and callers
    // that look).
    const PATHMAPENTRY* Find(LPCSTR recordedPath) const;

private:
    PATHMAPENTRY& Entry(const STR& recordedPath);
    void AddIniText(LPCSTR iniPath, const STR& text, const CMPREC* record);

    std::map<STR, PATHMAPENTRY, PATHORDER> m_entries;
};

// The install engine's maker of a run's path mapper (SetPathMapperMaker).
INSTALLPATHMAPPER* MakePathMapper(IWFILE& package);

// Replaces, in text, every embedded path equal to recorded (without regard
// to case) by current; a longer path that only begins with recorded stays.
// True when anything was replaced.
bool ReplaceEmbeddedPath(STR& text, const STR& recorded, const STR& current);

#endif
