// File and folder names: STRs that know which parts their text holds. FNAME
// holds a folder and a name ("C:\dir\file.txt"), FPATH only a folder, FROOT
// only a name. The name operations never fail: out-of-place inputs give empty
// parts. The separator is "\"; in web locations "/" separates too.
#ifndef FOUNDATION_FNAME_H
#define FOUNDATION_FNAME_H

#include "foundation/str.h"

#include <windows.h>

class STRARRAY;

// Appends extension to text: nothing for a null or empty extension; a dot
// first unless extension begins with one or text ends with one.
STR& AppendExtension(STR& text, LPCSTR extension);
// The extension of path's name part, as FNAME's GetExtension gives it for a
// text with both parts, pointing into path ("" when none); no copy is made.
LPCSTR ExtensionOfPath(LPCSTR path);

class FNAME : public STR {
public:
    FNAME() = default;
    FNAME(LPCSTR text) : STR(text) {}
    FNAME(const STR& text) : STR(text) {}
    FNAME(const FNAME&) = default;
    // The text, and the flags only when copyFlags (else both set).
    FNAME(const FNAME& other, bool copyFlags);

    FNAME& operator=(const FNAME&) = default;

    bool HasFolderPart() const { return m_hasFolderPart; }
    bool HasNamePart() const { return m_hasNamePart; }

    // Index of the separator before the name: the last separator, else the
    // colon of a drive (*atDriveColon set then); -1 when neither.
    int FindNameStart(bool* atDriveColon = nullptr) const;
    // Drops the name part ("C:\dir\f" -> "C:\dir", "C:\f" -> "C:\",
    // "C:f" -> "C:"); a name-only text becomes "". Clears has-name-part.
    void RemoveName();
    // Drops the folder part and its separator; a folder-only text becomes "".
    // Clears has-folder-part.
    void RemovePath();
    FNAME GetFolder() const;     // a copy with RemoveName applied
    FNAME GetFileName() const;   // a copy with RemovePath applied

    // Index of the last dot, -1 when none or when, with a folder part, a
    // backslash follows it.
    int FindExtension() const;
    void RemoveExtension();
    // The text after the last dot of the name part ("" when none).
    void GetExtension(STR& extension) const;
    // With a name part: RemoveExtension, then AppendExtension.
    void ChangeExtension(LPCSTR extension);

    // Drops one trailing backslash; a name-only text also one leading one.
    void TrimSeparators();
    // Replaces the name part by relative (a backslash between, one leading
    // and one trailing backslash of relative dropped). "." and ".." in
    // relative are resolved first and never climb above this folder. Sets
    // has-name-part.
    void Append(LPCSTR relative);
    // With a name part: folder joined with the name part; else the text
    // becomes folder. Sets both flags.
    void SetFolder(LPCSTR folder);

    void Assign(const FNAME& other);   // text and both flags
    void SetText(LPCSTR text);         // text, both flags set
    void SetFlags();                   // both flags set

    // The extension (after the last dot) passes IsShortNameExt and the rest
    // of the text IsShortNameBase.
    bool IsShortName() const;

    // Looks the text up on disk with critical-error boxes suppressed; false
    // on any error. With mustMatchKind a folder-only text must be a folder
    // and a text with a name part must be a file; without it either counts.
    // A folder-only "X:" or "X:\" exists when it names a drive; any other
    // text of 3 characters or less with a folder part does not. A text with
    // wildcards never exists.
    bool Exists(bool mustMatchKind) const;
    // !Exists(false): nothing of the name is there, file or folder.
    bool NotExists() const { return !Exists(false); }

    // "X:\" for a text beginning with a drive letter, else "".
    STR GetDriveRoot() const;
    // The system's drive type (DRIVE_FIXED, ...) of the text's root, the drive
    // root or "\\server\share\" of a UNC text, is type. False without a root.
    bool IsOnDriveType(UINT type) const;

protected:
    bool m_hasFolderPart = true;
    bool m_hasNamePart = true;
};

class FPATH : public FNAME {
public:
    FPATH() { m_hasNamePart = false; }
    FPATH(LPCSTR text) : FNAME(text) { m_hasNamePart = false; }
    FPATH(const STR& text) : FNAME(text) { m_hasNamePart = false; }

    // With a folder part: sub-path joined to the folder, the name part (when
    // there is one) kept last ("C:\a\b.txt" + "sub" -> "C:\a\sub\b.txt"); both
    // flags set then. Without one: SetFolder(subPath).
    void Append(LPCSTR subPath);

    // True for an empty text, a text with a name part or without a folder
    // part; else whether the folder holds no entry (hidden, system and
    // folders included). A folder that cannot be read counts as empty.
    bool IsEmptyFolder() const;
    // Makes the folder and its missing parents (when create), parents first.
    // True when the folder exists afterwards. *created tells whether this call
    // made any folder; created (when given) gets each folder made, outermost
    // first. With report, a failure shows its message box owned by owner.
    bool CreateFolders(HWND owner, bool create, bool report, bool* created,
                       STRARRAY* createdFolders) const;
    // CreateFolders without messages; true when the folder exists afterwards.
    bool CreateFolderTree() const;
};

class FROOT : public FNAME {
public:
    FROOT() { m_hasFolderPart = false; }
    FROOT(LPCSTR text) : FNAME(text) { m_hasFolderPart = false; }
    FROOT(const STR& text) : FNAME(text) { m_hasFolderPart = false; }
};

// Removes the folder, retrying once with its attributes set to normal, with
// critical-error boxes suppressed. True for an empty text. With report, a
// failure shows message 518 owned by owner.
bool RemoveFolder(HWND owner, LPCSTR folder, bool report);
// Removes folder with everything in it: each sub-folder (the same way), then
// each file (read-only ones too), then the folder itself; stops at the first
// failure, which shows its message with report. A text of 3 characters or
// less (a drive root) is refused: false, nothing removed.
bool RemoveFolderTree(HWND owner, LPCSTR folder, bool report);

#endif
