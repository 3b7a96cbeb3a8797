#include "foundation/version.h"

#include "foundation/gmem.h"
#include "foundation/resids.h"
#include "foundation/resstr.h"
#include "foundation/sehguard.h"
#include "foundation/strarray.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const DWORD NO_VERSION = 0xFFFFFFFF;

// Record tags.
enum : BYTE { TAG_UNSET = 0, TAG_NONE = 1, TAG_SET = 2 };

// Puts text at the first "%s" of format, or after format and a blank when it
// has none; an empty format leaves text alone. The format is never handed to
// printf, so other "%" in it cannot reach for arguments that are not there.
void ApplyFormat(STR& text, LPCSTR format)
{
    if (!format || !*format)
        return;
    STR result(format);
    const int placeholder = result.Find("%s");
    if (placeholder < 0) {
        result += " ";
        result += text;
    } else {
        result.ReplaceAt(placeholder, 2, text);
    }
    text = result;
}

} // namespace

void VERSION::Reset()
{
    Set(NO_VERSION, NO_VERSION);
}

void VERSION::Set(DWORD ms, DWORD ls)
{
    m_ms = ms;
    m_ls = ls;
}

void VERSION::SetParts(DWORD major, DWORD minor, DWORD third, DWORD fourth)
{
    Set(MAKELONG(minor & 0xFFFF, major & 0xFFFF), MAKELONG(fourth & 0xFFFF, third & 0xFFFF));
}

void VERSION::Assign(const VERSION& other)
{
    Set(other.m_ms, other.m_ls);
}

void VERSION::SetNone(bool none)
{
    Set(NO_VERSION, none ? 0 : NO_VERSION);
}

namespace {

struct VERSIONSIZECALL {
    VERSIONINFOSIZECALL call;
    LPCSTR path;
    DWORD* handle;
    DWORD size;
};

void AskVersionInfoSize(void* context)
{
    VERSIONSIZECALL& request = *static_cast<VERSIONSIZECALL*>(context);
    request.size = request.call(request.path, request.handle);
}

// Runs body() under RunGuarded; false when an exception escaped it.
template <class BODY>
bool RunBodyGuarded(BODY& body)
{
    return RunGuarded([](void* context) { (*static_cast<BODY*>(context))(); }, &body);
}

// Whether value .. value + length lies inside block.
bool LiesWithin(const std::vector<BYTE>& block, const void* value, size_t length)
{
    const BYTE* at = static_cast<const BYTE*>(value);
    const BYTE* begin = block.data();
    return at >= begin && at <= begin + block.size() && length <= size_t(begin + block.size() - at);
}

} // namespace

bool FitVersionBlock(std::vector<BYTE>& block, size_t present)
{
    // Three words (length, value length, type) and the key "VS_VERSION_INFO"
    // of 16 wide characters: no shorter block holds fixed information, and
    // a query of one would read past what it states.
    const size_t ROOT_HEADER_BYTES = 6 + 32;
    const size_t MARK_BYTES = 4;
    if (present < 2 || present > block.size())
        return false;
    const size_t stated = block[0] | size_t(block[1]) << 8;
    if (stated < ROOT_HEADER_BYTES || stated > present)
        return false;
    std::fill(block.begin() + present, block.end(), BYTE(0));
    const size_t room = 2 * stated + MARK_BYTES;
    if (block.size() < room)
        block.resize(room, 0);
    return true;
}

bool QueryVersionValue(const void* block, LPCSTR subBlock, void*& value, UINT& length)
{
    BOOL found = FALSE;
    auto query = [&] { found = VerQueryValueA(block, subBlock, &value, &length); };
    return RunBodyGuarded(query) && found && value;
}

DWORD GuardedVersionInfoSize(LPCSTR path, DWORD* handle, VERSIONINFOSIZECALL call)
{
    VERSIONSIZECALL request = {call, path, handle, 0};
    return RunGuarded(AskVersionInfoSize, &request) ? request.size : 0;
}

bool ReadVersionInfoBlock(LPCSTR path, std::vector<BYTE>& block)
{
    block.clear();
    DWORD handle = 0;
    const DWORD size = GuardedVersionInfoSize(path, &handle);
    if (size == 0)
        return false;
    block.resize(size);
    BOOL read = FALSE;
    auto readBlock = [&] { read = GetFileVersionInfoA(path, 0, size, block.data()); };
    if (!RunBodyGuarded(readBlock) || !read)
        return false;
    // Read, but nothing can be taken from a block that states more than it has.
    if (!FitVersionBlock(block, size))
        block.clear();
    return true;
}

bool QueryVersionBytes(const std::vector<BYTE>& block, LPCSTR subBlock, const BYTE*& value, UINT& length)
{
    void* found = nullptr;
    if (block.empty() || !QueryVersionValue(block.data(), subBlock, found, length) ||
        !LiesWithin(block, found, length))
        return false;
    value = static_cast<const BYTE*>(found);
    return true;
}

bool QueryVersionText(const std::vector<BYTE>& block, LPCSTR subBlock, STR& text)
{
    void* value = nullptr;
    UINT length = 0;
    if (block.empty() || !QueryVersionValue(block.data(), subBlock, value, length) || !LiesWithin(block, value, 1))
        return false;
    const char* chars = static_cast<const char*>(value);
    const size_t limit = std::min<size_t>(length, block.data() + block.size() - static_cast<const BYTE*>(value));
    text = STR(CString(chars, static_cast<int>(strnlen(chars, limit))));
    return true;
}

bool VERSION::ReadFromFile(LPCSTR path)
{
    SetNone(true);
    std::vector<BYTE> block;
    return ReadVersionInfoBlock(path, block) && FromVersionBlock(block);
}

void GetVersionTranslations(LPCSTR file, DWORDARRAY& translations)
{
    translations.clear();
    std::vector<BYTE> block;
    const BYTE* pairs = nullptr;
    UINT length = 0;
    if (!ReadVersionInfoBlock(file, block) ||
        !QueryVersionBytes(block, "\\VarFileInfo\\Translation", pairs, length))
        return;
    // Pairs of words: language, then code page.
    for (UINT at = 0; at + 4 <= length; at += 4)
        translations.Add(pairs[at] | DWORD(pairs[at + 1]) << 8 | DWORD(pairs[at + 2]) << 16 |
                         DWORD(pairs[at + 3]) << 24);
}

bool VERSION::FromVersionBlock(const std::vector<BYTE>& block)
{
    SetNone(true);
    const BYTE* value = nullptr;
    UINT length = 0;
    if (!QueryVersionBytes(block, "\\", value, length) || length < sizeof(VS_FIXEDFILEINFO))
        return false;
    VS_FIXEDFILEINFO fixed;
    memcpy(&fixed, value, sizeof fixed);
    // Fixed information without its signature belongs to a damaged block.
    if (fixed.dwSignature != VS_FFI_SIGNATURE)
        return false;
    Set(fixed.dwFileVersionMS, fixed.dwFileVersionLS);
    return true;
}

int VERSION::Compare(const VERSION& other) const
{
    if (m_ms != other.m_ms)
        return m_ms > other.m_ms ? 1 : -1;
    if (m_ls != other.m_ls)
        return m_ls > other.m_ls ? 1 : -1;
    return 0;
}

// Record form:
//   byte   tag: 0 unset, 1 no version information, 2 set
//   dword  first word  (tag 2 only)
//   dword  second word (tag 2 only)
bool VERSION::Write(GMEM& stream) const
{
    if (!IsSet())
        return stream.WriteByte(WasRead() ? TAG_NONE : TAG_UNSET);
    return stream.WriteByte(TAG_SET) && stream.WriteDword(m_ms) && stream.WriteDword(m_ls);
}

// As Write lays it out; without the tag, the two dwords alone.
bool VERSION::Read(GMEM& stream, bool tagPresent)
{
    BYTE tag = TAG_SET;
    if (tagPresent && !stream.ReadByte(tag))
        return false;
    switch (tag) {
    case TAG_UNSET:
        Reset();
        return true;
    case TAG_NONE:
        SetNone(true);
        return true;
    case TAG_SET:
        break;
    default:
        return false;
    }
    DWORD ms = 0;
    DWORD ls = 0;
    if (!stream.ReadDword(ms) || !stream.ReadDword(ls))
        return false;
    Set(ms, ls);
    return true;
}

void VERSION::Format(STR& out, LPCSTR format, bool letter, bool twoDigit) const
{
    // Without the check, no version information would print as "65535.65535".
    out = "";
    if (!IsSet())
        return;

    const bool hasLowerParts = GetThird() != 0 || GetFourth() != 0;
    if (GetMinor() != 0 || (twoDigit && hasLowerParts))
        out.Format("%d.%02d", GetMajor(), GetMinor());
    else
        out.Format("%d.0", GetMajor());

    if (hasLowerParts) {
        if (letter && GetFourth() == 0 && GetThird() >= 1 && GetThird() <= 26) {
            out += static_cast<char>('a' + GetThird() - 1);
        } else {
            STR tail;
            tail.Format(twoDigit ? ".%02d.%02d" : ".%d.%d", GetThird(), GetFourth());
            out += tail;
        }
    }
    ApplyFormat(out, format);
}

void VERSION::FormatWithWord(STR& out, bool letter, bool twoDigit) const
{
    Format(out, ARESSTR(IDS_VERSION_WORD), letter, twoDigit);
}
