// The program's icon resources as the icon caches see them, for tests: every
// id but MISSING_ICON is an icon of the asked size, and each load is recorded.
#ifndef TESTS_GUI_FAKEICONS_H
#define TESTS_GUI_FAKEICONS_H

#include "gui/imagelist.h"
#include "tests/support/seamswap.h"

#include <utility>
#include <vector>

const UINT MISSING_ICON = 999;

// The loader the icon caches take the program's icons from.
using ICONLOADERSWAP = SEAMSWAP<ICONRESOURCELOADER, ICONRESOURCELOADER, &SetIconResourceLoader>;

class FAKEICONS {
public:
    FAKEICONS() : m_loader(&Load) { s_loads.clear(); }

    static HICON MakeIcon(int size)
    {
        std::vector<BYTE> andMask(size * size / 8, 0);
        std::vector<BYTE> xorMask(size * size / 8, 0xAA);
        return CreateIcon(GetModuleHandleA(nullptr), size, size, 1, 1, andMask.data(), xorMask.data());
    }

    static inline std::vector<std::pair<UINT, int>> s_loads;   // (id, size) in order

private:
    static HICON Load(UINT id, int size)
    {
        s_loads.emplace_back(id, size);
        return id == MISSING_ICON ? nullptr : MakeIcon(size);
    }

    const ICONLOADERSWAP m_loader;
};

#endif
