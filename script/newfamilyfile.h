// The family file a command makes. It is written under a temporary name in
// the target's folder and takes the target's place only when the command
// succeeded, so that a failed or stopped command leaves an existing target
// as it was and nothing half-written behind.
#ifndef SCRIPT_NEWFAMILYFILE_H
#define SCRIPT_NEWFAMILYFILE_H

#include "packagefiles/fcheck.h"

class BASEYIELDER;
class IWFILE;

class NEWFAMILYFILE {
public:
    explicit NEWFAMILYFILE(LPCSTR target);
    NEWFAMILYFILE(const NEWFAMILYFILE&) = delete;
    NEWFAMILYFILE& operator=(const NEWFAMILYFILE&) = delete;
    // Removes the temporary file unless it took the target's place.
    ~NEWFAMILYFILE();

    // The target's checks (FCHECK's, for a file to be created: 15 no name,
    // 5 an existing target not to be overwritten, 8 open in this program),
    // then the temporary file opened for creating. 0 or the result code.
    int Open(HWND owner, bool overwrite, BASEYIELDER* yielder, bool report);
    // The target's checks, then an empty package (ConvertToPackage) as the
    // temporary file: 0, a check's result, or 9 when it cannot be made.
    int MakeEmptyPackage(HWND owner, bool overwrite, bool selfInstalling);
    // The target's checks, then a copy of source (IWFILE::SaveAs) of the
    // package kind asked as the temporary file: 0, a check's result, or 9.
    int MakeCopy(HWND owner, IWFILE& source, bool selfInstalling);

    // The open file; null before Open succeeded and after Commit.
    IWFILE* GetFile() const;
    // Closes the file and puts it in place of the target. False when that
    // fails: the target stays as it was and the temporary file is removed.
    bool Commit();

private:
    int PrepareTemporary(HWND owner, bool overwrite, bool report);
    void Discard();

    FCHECK m_target;
    FCHECK m_temporary;
    std::unique_ptr<IWFILE> m_made;
};

#endif
