/*
 * Keeps expanded paths in sorted order; each path is expanded before it is compared, so two
 * spellings that expand alike count as one.
 */
#include "packagefiles/dllmarker.h"

#include "foundation/foldervars.h"

#include <memory>

namespace {

int CompareMarkers(const DLLMARKER* element, const DLLMARKER* key)
{
    if (StrLess(*element, *key))
        return -1;
    // Neither less nor greater gives 0, which marks a duplicate.
    return StrGreater(*element, *key) ? 1 : 0;
}

}  // namespace

DLLMARKER::DLLMARKER(LPCSTR path, BYTE flag) : STR(path), flag(flag)
{
    ExpandPathVariables(*this, true);
}

DLLMRKARRAY::DLLMRKARRAY() : HISARRAY<DLLMARKER>(32, &CompareMarkers) {}

bool DLLMRKARRAY::Add(LPCSTR path, BYTE flag)
{
    return InsertSorted(std::make_unique<DLLMARKER>(path, flag)) == SORTED_INSERTED;
}
