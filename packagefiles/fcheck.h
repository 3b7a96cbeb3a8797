// FCHECK: the checks made before a family file is opened - a name given, an
// existing file not overwritten unasked, the file not open already in this
// program - and the opened file, which the check owns. The text is the
// file's name.
#ifndef PACKAGEFILES_FCHECK_H
#define PACKAGEFILES_FCHECK_H

#include "foundation/str.h"

#include <windows.h>

#include <memory>

class BASEYIELDER;
class IWFILE;

// Results of FCHECK::Open beyond those of OpenIWFile.
enum : int { FCHECK_NOT_OVERWRITTEN = 5, FCHECK_IN_USE = 8, FCHECK_NO_NAME = 15 };

class FCHECK : public STR {
public:
    explicit FCHECK(LPCSTR name);
    FCHECK(const FCHECK&) = delete;
    FCHECK& operator=(const FCHECK&) = delete;
    ~FCHECK();

    // Releases what the check holds and starts over with name.
    void Reset(LPCSTR name);
    // Deletes the opened file and takes the name out of the application's
    // open-file list when this check put it there.
    void Release();

    // 0 when the file is open (at once when it already is), else a result:
    // 15 no name, 5 an existing file not to be overwritten (mode 2), 8 open
    // already in this program, or OpenIWFile's result. With report the
    // messages and the overwrite question are shown, owned by owner.
    int Open(HWND owner, int mode, bool overwrite, bool rollbackFile, BASEYIELDER* yielder, bool report);
    // Open's checks without the opening: 0, 15, 5 or 8 as Open gives them.
    // A name that passes stays registered as open until Release.
    int CheckBeforeOpen(HWND owner, int mode, bool overwrite, bool report);

    // The opened file, which the check keeps; null until Open succeeds.
    IWFILE* GetFile() const { return m_file.get(); }
    // The shell's display form of the name, found on first use.
    const STR& GetDisplayName();
    bool IsOverwriteConfirmed() const { return m_overwriteConfirmed; }
    bool IsRegistered() const { return m_registered; }

private:
    bool ConfirmOverwrite(HWND owner, bool report);
    bool Register(HWND owner, int mode, bool report);

    bool m_overwriteConfirmed = false;
    bool m_registered = false;
    STR m_displayName;
    std::unique_ptr<IWFILE> m_file;
};

#endif
