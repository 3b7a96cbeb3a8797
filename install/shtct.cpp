/*
 * Copies, orders and serialises a shortcut, whose target is either a path or a shell item list;
 * the path wins when both are held. Write and Read must keep the same field order, and Read also
 * takes a stream that lacks the leading mark and begins with the arguments. Item lists from a
 * stream are walked within their bounds before they are used as lists.
 */
#include "install/shtct.h"

#include "foundation/fname.h"
#include "gui/comref.h"

#include <cstring>

namespace {

const DWORD CURRENT_LAYOUT_MARK = 0xFFFFFFFF;

// A new list from the shell's allocator holding the L bytes at bytes, which
// must be a chain of items that ends exactly with its 2-byte terminator.
// Empty when they are not, or memory runs out.
IDL ItemListFromBytes(const BYTE* bytes, DWORD length)
{
    DWORD at = 0;
    for (;;) {
        // at never passes length, because each item was checked against the rest, so the
        // subtraction cannot wrap.
        if (length - at < 2)
            return IDL();
        const WORD itemSize = bytes[at] | WORD(bytes[at + 1]) << 8;
        if (itemSize == 0)
            break;
        if (itemSize < 2 || itemSize > length - at)
            return IDL();
        at += itemSize;
    }
    // With the bytes 04 00 AA BB 00 00 the walk stops at 4, and 4 + 2 equals the length 6; a
    // seventh byte would be refused.
    if (at + 2 != length)
        return IDL();
    IMALLOC allocator;
    void* list = allocator.IsNull() ? nullptr : allocator->Alloc(length);
    if (!list)
        return IDL();
    std::memcpy(list, bytes, length);
    return IDL(static_cast<LPITEMIDLIST>(list));
}

}  // namespace

void SHTCT::CopyFrom(const BASEOBJ& other)
{
    const SHTCT* source = dynamic_cast<const SHTCT*>(&other);
    if (!source || source == this)
        return;
    m_arguments = source->m_arguments;
    m_targetPath = source->m_targetPath;
    m_description = source->m_description;
    m_iconLocation = source->m_iconLocation;
    m_workingFolder = source->m_workingFolder;
    m_hotkey = source->m_hotkey;
    m_iconIndex = source->m_iconIndex;
    m_showCommand = source->m_showCommand;
    // A list held here is dropped when the source has a path, so the copy has one kind of target.
    m_itemIdList = m_targetPath.IsEmpty() ? source->m_itemIdList.Copy() : IDL();
    m_rawData = source->m_rawData ? source->m_rawData->Duplicate() : nullptr;
}

int SHTCT::Compare(const BASEOBJ& other) const
{
    const SHTCT* shortcut = dynamic_cast<const SHTCT*>(&other);
    return shortcut ? CompareShortcut(*this, *shortcut) : BASEOBJ::Compare(other);
}

BASEOBJ* SHTCT::CreateNew() const
{
    return new SHTCT;
}

void SHTCT::SetRawData(const void* bytes, DWORD size)
{
    // Old data goes first, so null, zero size or a failed write leaves none rather than stale
    // bytes.
    m_rawData.reset();
    if (!bytes || size == 0)
        return;
    auto data = std::make_unique<GMEM>();
    if (data->Write(bytes, size))
        m_rawData = std::move(data);
}

STR SHTCT::GetFileName() const
{
    const int slash = m_targetPath.ReverseFind('\\');
    // Without a backslash the whole path is the name; in "C:\Tools\app.exe" the last one is at 8
    // and the name starts at 9.
    return slash < 0 ? m_targetPath : STR(m_targetPath, slash + 1, -1);
}

bool SHTCT::Write(GMEM& stream) const
{
    const DWORD rawSize = m_rawData ? m_rawData->GetSize() : 0;
    // The zero word is the block Read passes over with SkipCounted. The chain stops at the first
    // failed write, which can leave part of a record in the stream.
    return stream.WriteDword(CURRENT_LAYOUT_MARK) && stream.WriteWord(0) && stream.WriteDword(rawSize)
        && (rawSize == 0 || stream.Write(m_rawData->DataAt(0), rawSize)) && stream.WriteStr(m_arguments)
        && WriteTarget(stream) && stream.WriteStr(m_description) && stream.WriteStr(m_iconLocation)
        && stream.WriteStr(m_workingFolder) && stream.WriteWord(m_hotkey) && stream.WriteDword(DWORD(m_iconIndex))
        && stream.WriteDword(DWORD(m_showCommand));
}

// string target path | word L+1, byte 0, L bytes of the item list
bool SHTCT::WriteTarget(GMEM& stream) const
{
    if (!m_targetPath.IsEmpty() || m_itemIdList.IsEmpty())
        return stream.WriteStr(m_targetPath);
    const UINT length = m_itemIdList.GetSize();
    // The limit keeps length + 1 within a word: 0xFFFF would wrap to 0, which ReadTarget takes for
    // an empty target.
    return length < 0xFFFF && stream.WriteWord(WORD(length + 1)) && stream.WriteByte(0)
        && stream.Write(m_itemIdList.Get(), length);
}

bool SHTCT::Read(GMEM& stream)
{
    DWORD mark = 0;
    const DWORD start = stream.GetPosition();
    if (stream.ReadDword(mark) && mark == CURRENT_LAYOUT_MARK) {
        DWORD rawSize = 0;
        const BYTE* raw = nullptr;
        if (!stream.SkipCounted() || !stream.ReadDword(rawSize) || !stream.ReadInPlace(rawSize, raw))
            return false;
        // The data is copied, so it does not depend on the stream's life.
        SetRawData(raw, rawSize);
    } else if (!stream.SeekTo(nullptr, start, REPORT_SILENT)) {
        return false;
    }
    DWORD iconIndex = 0;
    DWORD showCommand = 0;
    // A failure part way leaves the fields already read changed.
    if (!stream.ReadString(m_arguments) || !ReadTarget(stream) || !stream.ReadString(m_description)
        || !stream.ReadString(m_iconLocation) || !stream.ReadString(m_workingFolder) || !stream.ReadWord(m_hotkey)
        || !stream.ReadDword(iconIndex) || !stream.ReadDword(showCommand))
        return false;
    // The casts bring back negative values: -5 is written as 0xFFFFFFFB and read as -5.
    m_iconIndex = int(iconIndex);
    m_showCommand = int(showCommand);
    return true;
}

// A word of 0 is an empty target: the form was never written for a list,
// whose word is at least 3, and reading one more byte after it would take
// the next string's first byte.
bool SHTCT::ReadTarget(GMEM& stream)
{
    const DWORD start = stream.GetPosition();
    WORD word = 0;
    BYTE marker = 0;
    m_targetPath.Empty();
    m_itemIdList.Free();
    if (!stream.ReadWord(word))
        return false;
    if (word == 0)
        return true;
    if (!stream.ReadByte(marker))
        return false;
    // A path does not begin with a zero byte, so any other value means a string, read again from
    // its start.
    if (marker != 0)
        return stream.SeekTo(nullptr, start, REPORT_SILENT) && stream.ReadString(m_targetPath);
    const BYTE* bytes = nullptr;
    // The word is at least 1 here, so the subtraction cannot wrap; a word of 1 gives no bytes,
    // which ItemListFromBytes refuses.
    if (!stream.ReadInPlace(DWORD(word) - 1, bytes))
        return false;
    m_itemIdList = ItemListFromBytes(bytes, DWORD(word) - 1);
    return !m_itemIdList.IsEmpty();
}

int CompareShortcut(const SHTCT& a, const SHTCT& b)
{
    // Description, hotkey and raw data take no part, so shortcuts that differ only there compare
    // equal.
    for (auto field : {&SHTCT::m_targetPath, &SHTCT::m_arguments, &SHTCT::m_iconLocation, &SHTCT::m_workingFolder}) {
        const int order = CompareTextNoCase(a.*field, b.*field);
        if (order != 0)
            return order;
    }
    if (a.m_iconIndex != b.m_iconIndex)
        return a.m_iconIndex < b.m_iconIndex ? -1 : 1;
    if (a.m_showCommand != b.m_showCommand)
        return a.m_showCommand < b.m_showCommand ? -1 : 1;
    // Both paths are equal by now, so testing one for emptiness covers both.
    return a.m_targetPath.IsEmpty() ? CompareItemIdLists(a.GetItemIdList(), b.GetItemIdList()) : 0;
}

int CompareItemIdLists(LPCITEMIDLIST a, LPCITEMIDLIST b)
{
    // A missing list sorts before a present one, and two missing ones are equal.
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    DESKTOPFOLDER desktop;
    if (desktop.IsNull())
        return 0;
    const HRESULT result = desktop->CompareIDs(0, a, b);
    if (result == E_INVALIDARG)
        return 0;
    // The order is in the low 16 bits as a signed number: 0xFFFF becomes -1. A result of 0 can
    // also mean that the lists could not be compared.
    return short(HRESULT_CODE(result));
}

bool IsShortcutFile(LPCSTR path)
{
    // Goes by the extension alone, in upper or lower case; the file is not opened.
    return CompareTextNoCase(ExtensionOfPath(path), "LNK") == 0;
}
