// Reading a record's version strings from an extracted copy of its file.
#include "checker/cxentrydata.h"

#include <cstdio>
#include <cstring>

namespace {

// The names of the items in the string information, by item index.
const char* const ITEM_NAMES[VERSTRINGS::ITEM_COUNT] = {
    "FileVersion", "FileDescription", "LegalCopyright", "CompanyName",
    "InternalName", "OriginalFilename", "ProductName", "ProductVersion",
};

// The first translation of block, language in the high word and code page
// in the low word (the order of the string information's block names);
// false without a whole pair.
bool FirstTranslation(const std::vector<BYTE>& block, DWORD& translation)
{
    const BYTE* value = nullptr;
    UINT length = 0;
    if (!QueryVersionBytes(block, "\\VarFileInfo\\Translation", value, length) || length < 4)
        return false;
    WORD pair[2];
    memcpy(pair, value, sizeof pair);
    translation = MAKELONG(pair[1], pair[0]);
    return true;
}

}  // namespace

void VERSTRINGS::ReadFromFile(LPCSTR file)
{
    if (state != STATE_NUMBERS && state != STATE_NOT_STORED)
        return;
    DWORD handle = 0;
    if (GuardedVersionInfoSize(file, &handle) == 0) {
        state = STATE_NO_VERSION;
        return;
    }
    std::vector<BYTE> block;
    if (!ReadVersionInfoBlock(file, block))
        return;
    state = STATE_READ;
    ReadStrings(block);
}

void VERSTRINGS::ReadStrings(const std::vector<BYTE>& block)
{
    m_items.reset();
    if (block.empty())
        return;
    if (ms == 0xFFFFFFFF && ls == 0xFFFFFFFF) {
        VERSION fixed;
        if (fixed.FromVersionBlock(block))
            ms = fixed.GetMS(), ls = fixed.GetLS();
    }
    DWORD translation = 0;
    if (!FirstTranslation(block, translation))
        return;
    for (int index = 0; index < ITEM_COUNT; ++index) {
        char query[64];
        snprintf(query, sizeof query, "\\StringFileInfo\\%08lX\\%s", translation, ITEM_NAMES[index]);
        STR text;
        if (!QueryVersionText(block, query, text))
            continue;
        if (!m_items)
            m_items.reset(new STR[ITEM_COUNT]);
        m_items[index] = text;
    }
}

const STR* VERSTRINGS::GetItem(int index) const
{
    static const STR NONE;
    if (index < 0 || index >= ITEM_COUNT)
        return nullptr;
    return m_items ? &m_items[index] : &NONE;
}
