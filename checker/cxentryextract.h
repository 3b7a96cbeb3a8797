// The temporary files the file rules extract stored copies into: a usable
// temporary folder (CXTMPFLDR) and one unique file in it that is deleted
// again with its object (EXTRACT).
#ifndef CHECKER_CXENTRYEXTRACT_H
#define CHECKER_CXENTRYEXTRACT_H

#include "foundation/fname.h"

// The first usable folder of: text, the system's temporary folder (made
// when missing), %TEMP%, %TMP%, C:\TEMP (made when missing), and last "C:\"
// as it is. Each candidate's %NAME% parts are expanded; a candidate is
// usable when it is an existing folder.
class CXTMPFLDR : public FPATH {
public:
    explicit CXTMPFLDR(LPCSTR text);

private:
    // The expanded candidate when it is usable (made first when create),
    // else "".
    static STR Usable(LPCSTR candidate, bool create);
};

// A new empty file with the prefix "IWC" in the folder the option text
// resolves to. IsMade is false when the system gave no name.
class EXTRACT {
public:
    explicit EXTRACT(LPCSTR temporaryFolder);
    EXTRACT(const EXTRACT&) = delete;
    EXTRACT& operator=(const EXTRACT&) = delete;
    // Deletes the file when this object made it.
    ~EXTRACT();

    bool IsMade() const { return m_made; }
    const STR& GetPath() const { return m_path; }

private:
    STR m_path;
    bool m_made = false;
};

#endif
