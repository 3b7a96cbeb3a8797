// The installation's working folders: the temporary files folder and the
// unapply folder, each named by a setting of "Directories" and falling back
// to the system's temporary folders; and a temporary file that stands in
// for a file the shell must describe although it is not on disk.
#ifndef INSTALL_TEMPFOLDERS_H
#define INSTALL_TEMPFOLDERS_H

#include "foundation/fname.h"
#include "foundation/iwsfile.h"

// A folder resolved when made; the first of these that gives a folder wins:
// the text with its folder variables expanded (it must exist), the system's
// temporary folder (made when missing), %TEMP% and %TMP% (they must exist),
// "C:\TEMP" (made when missing), and last "C:\" as it is.
class TEMPFLDR : public FPATH {
public:
    // Resolves text when it is not empty or resolveWhenEmpty is set; else
    // the path stays empty.
    TEMPFLDR(LPCSTR text, bool resolveWhenEmpty);

protected:
    TEMPFLDR() = default;
    // The chain above for text; never empty.
    static STR Resolve(LPCSTR text);
};

// The temporary files folder: the setting "Temporary Files Folder"
// (default "%TEMP%").
class IWTEMP : public TEMPFLDR {
public:
    IWTEMP();
};

// The unapply folder, where unapply files are written: the setting "Unapply
// Folder" (default "%TEMP%\UNAPPLY") as a chain, its first part resolved as
// a TEMPFLDR and each further part appended and made; a part that cannot be
// made leaves the last folder that worked. Folders it makes let only the
// installing user, the administrators and the system write into them
// (others read), and so do the files made in them: an unapply file says
// what an uninstall writes where.
class IWRBTEMP : public TEMPFLDR {
public:
    IWRBTEMP();

    // The chain for text; empty only for an empty text.
    static STR ResolveChain(LPCSTR text);
};

// A file of the given path, or, when there is none, a file of that name in
// the temporary files folder, made (holding a short text) when it is not
// there and deleted again by the destructor.
class TEMPSHELLITEM : public IWSFILE {
public:
    explicit TEMPSHELLITEM(LPCSTR path);
    ~TEMPSHELLITEM() override;

    // Whether this object made the file (and deletes it).
    bool MadeFile() const { return m_madeFile; }

private:
    bool m_madeFile = false;
};

#endif
