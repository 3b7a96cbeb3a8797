/*
 * Finds resources and strings in a PE file and maintains the section that covers the data behind
 * the program. FindResource goes down the directory levels through FindDirectoryEntry and
 * FindLanguageEntry and leaves the file positioned at the resource's bytes, where ReadString picks
 * them up. The lookups share the offset, address and size of ".rsrc" held in the object and check
 * directory offsets against that size before reading. UpdateDataSection works on the section table
 * instead.
 */
#include "packagefiles/exefile.h"

#include <cctype>
#include <vector>

namespace {

const DWORD SUBDIRECTORY = 0x80000000;   // entry's data: another directory
const DWORD NAMED = 0x80000000;          // entry's name: a string's offset
const WORD LANGUAGE_NEUTRAL = 0;
const WORD LANGUAGE_US_ENGLISH = 1033;

const UINT STRINGS_PER_BLOCK = 16;

const char DATA_SECTION[] = ".IWData";
const DWORD DATA_CHARACTERISTICS = 0x40000040;   // initialised data, readable

}  // namespace

// Resource directory (offsets from the start of ".rsrc"): 12 bytes, the
// 16-bit counts of named and of numbered entries, then 8-byte entries
// {name or id, data or subdirectory offset}. Three levels: type, name,
// language; a data entry is {RVA, size, code page, reserved}.
bool PEXEFILE::FindResource(LPCSTR type, LPCSTR name, bool, DWORD& length)
{
    DWORD entry, dataEntry[2];
    if (!IsPE() || m_rsrcSize == 0 || !FindDirectoryEntry(0, type, entry) || !(entry & SUBDIRECTORY) ||
        !FindDirectoryEntry(entry & ~SUBDIRECTORY, name, entry))
        return false;
    // A name entry may lead straight to its data entry; the language level is searched only when
    // there is one.
    if ((entry & SUBDIRECTORY) && !FindLanguageEntry(entry & ~SUBDIRECTORY, entry))
        return false;
    if ((entry & SUBDIRECTORY) || entry + sizeof dataEntry > m_rsrcSize ||
        !ReadDwordAt(m_rsrcOffset + entry, dataEntry[0]) || !ReadDwordAt(m_rsrcOffset + entry + 4, dataEntry[1]))
        return false;
    DWORD address = dataEntry[0], size = dataEntry[1];
    // The data entry holds an RVA, which is turned into a file position here. With the section at
    // address 0x3000, size 0x800 and file offset 0x1200, RVA 0x3100 lies 0x100 inside, may be
    // 0x700 bytes long and is found at 0x1300.
    if (address < m_rsrcAddress || address - m_rsrcAddress > m_rsrcSize ||
        size > m_rsrcSize - (address - m_rsrcAddress))
        return false;
    if (!GetFile().SeekTo(nullptr, address - m_rsrcAddress + m_rsrcOffset, REPORT_SILENT))
        return false;
    length = size;
    return true;
}

bool PEXEFILE::FindDirectoryEntry(DWORD directory, LPCSTR id, DWORD& entry)
{
    WORD named, numbered;
    if (directory + 16 > m_rsrcSize || !ReadWordAt(m_rsrcOffset + directory + 12, named) ||
        !ReadWordAt(m_rsrcOffset + directory + 14, numbered))
        return false;
    DWORD count = DWORD(named) + numbered;
    for (DWORD i = 0; i < count; ++i) {
        DWORD at = directory + 16 + 8 * i, key;
        if (at + 8 > m_rsrcSize || !ReadDwordAt(m_rsrcOffset + at, key))
            return false;
        // A numeric id matches only entries without the high bit, a string only those with it; the
        // other bits are then the name's offset within ".rsrc".
        bool matches = IS_INTRESOURCE(id) ? !(key & NAMED) && key == DWORD(ULONG_PTR(id))
                                          : (key & NAMED) && NameMatches(key & ~NAMED, id);
        if (matches)
            return ReadDwordAt(m_rsrcOffset + at + 4, entry);
    }
    return false;
}

bool PEXEFILE::FindLanguageEntry(DWORD directory, DWORD& entry)
{
    // The neutral language wins when both are there. A resource in other languages only counts as
    // missing.
    for (WORD language : {LANGUAGE_NEUTRAL, LANGUAGE_US_ENGLISH}) {
        if (FindDirectoryEntry(directory, MAKEINTRESOURCEA(language), entry))
            return true;
    }
    return false;
}

// A resource name: 16-bit length, then that many UTF-16 characters. Names
// compare as ASCII, case ignored.
bool PEXEFILE::NameMatches(DWORD nameOffset, LPCSTR name)
{
    WORD length;
    // Equal lengths are required first, which also keeps name[i] within the string in the loop.
    if (nameOffset + 2 > m_rsrcSize || !ReadWordAt(m_rsrcOffset + nameOffset, length) ||
        length != strlen(name) || nameOffset + 2 + 2 * DWORD(length) > m_rsrcSize)
        return false;
    for (WORD i = 0; i < length; ++i) {
        WORD unit;
        if (!ReadWordAt(m_rsrcOffset + nameOffset + 2 + 2 * i, unit) || unit > 0x7F ||
            tolower(unit) != tolower(BYTE(name[i])))
            return false;
    }
    return true;
}

bool PEXEFILE::UpdateDataSection(DWORD& dataBase)
{
    // The size is compared after the padding. A dataBase beyond the end would make the unsigned
    // differences below wrap.
    if (!IsPE() || !PadToFileAlignment() || GetFile().GetSize() < dataBase)
        return false;
    if (FindSectionOffset(DATA_SECTION) == 0) {
        if (!AddSection(DATA_SECTION, -1, dataBase, GetFile().GetSize() - dataBase, 0, DATA_CHARACTERISTICS))
            return false;
        // Adding the section may have moved the data, so their start is taken from the section
        // table again before the size is worked out.
        dataBase = FindSectionOffset(DATA_SECTION);
    }
    return SetSectionSize(DATA_SECTION, GetFile().GetSize() - dataBase);
}

// A string block (resource name id / 16 + 1): 16 strings, each a 16-bit
// count of UTF-16 characters and those characters.
bool PEXEFILE::ReadString(UINT id, STR& text)
{
    DWORD length = 0;
    // FindResource moves the file position, so the caller's is kept here and restored whether or
    // not the string is found.
    const DWORD caller = GetFile().GetPosition();
    const bool found = FindResource(MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(id / STRINGS_PER_BLOCK + 1), false, length)
        && length <= GetFile().GetSize();
    std::vector<WCHAR> block(length / sizeof(WCHAR));
    const DWORD bytes = DWORD(block.size() * sizeof(WCHAR));
    const bool read = found && (block.empty() || GetFile().Read(nullptr, block.data(), bytes, REPORT_SILENT));
    GetFile().SeekTo(nullptr, caller, REPORT_SILENT);
    size_t at = 0;
    // Id 37 is in block 37 / 16 + 1 = 3, behind 37 % 16 = 5 strings. Each skip passes the count
    // and its characters, so an empty string takes up one unit.
    for (UINT skip = id % STRINGS_PER_BLOCK; read && skip > 0 && at < block.size(); --skip)
        at += 1 + block[at];
    // An empty string counts as not found, and a count that runs past the block is refused.
    if (!read || at >= block.size() || block[at] == 0 || block[at] > block.size() - at - 1)
        return false;
    const int count = block[at];
    // The first call only measures. As count leaves out a terminator, the conversion writes none,
    // and the extra zero byte in the buffer ends the text.
    const int ansiLength = WideCharToMultiByte(CP_ACP, 0, &block[at + 1], count, nullptr, 0, nullptr, nullptr);
    std::vector<char> ansi(ansiLength + 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, &block[at + 1], count, ansi.data(), ansiLength, nullptr, nullptr);
    text = ansi.data();
    return true;
}
