// Copies of a family file in the current format, made part by part: how an
// old file is converted, and how a file becomes a file of another kind.
#ifndef PACKAGEFILES_CREATECOPY_H
#define PACKAGEFILES_CREATECOPY_H

#include "packagefiles/iwfile.h"

// Deletes a file at name, creates a current-format file of kindCode there
// and copies into it source's record tree with every record's stored data,
// picture options, version records, defaults, rollback marks and attached
// blocks, and its "Add_Remove" record when mergeFlags has
// IWMERGE_ADD_REMOVE; then saves it trimmed. The copy, open (owned by the
// caller), or null with the half-made file deleted; failures are shown.
IWFILE* CreateCopyAs(IWFILE& source, HWND owner, LPCSTR name, BASEYIELDER* yielder, WORD kindCode, DWORD mergeFlags);

#endif
