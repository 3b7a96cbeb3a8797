/*
 * Stores and loads what a package requires of a workstation, in a current and an older layout, and
 * handles its messages and their open window. Both layouts end in the same last part, while the
 * data before it sits in blocks with a 16-bit length that are first built in memory. The before
 * and after messages are split: flags and bitmap travel in the message block, show word and text
 * in the last part. The message block must therefore be read first, since a show word changes a
 * bit of the flags.
 */
#include "packagefiles/wkstnrq.h"

#include "foundation/app.h"
#include "foundation/displayname.h"
#include "foundation/gmem.h"
#include "foundation/osinfo.h"

namespace {

// The stored show words.
enum : WORD { SHOW_HIDDEN = 0, SHOW_ASK = 1, SHOW_TELL = 2 };

// The words that open the first part's tail and the bitmap part's tail.
const WORD FIRST_PART_TAIL_LENGTH = 1;   // the all-users byte
// 4 bytes for the dword and 2 for the zero length word of the counted field.
const WORD BITMAP_TAIL_LENGTH = 6;       // value B and an empty counted field

// The mark that opens the older layout's variables extension.
const DWORD VARIABLES_EXTENSION_MARK = 0xFADEBABE;
// Both upgrade marks: a mask written now needs no upgrade when read.
const DWORD OS_MASK_MARKS = OS_MASK_UPGRADED_NT5 | OS_MASK_UPGRADED_ME;
// The older layout's length word never reaches these.
const DWORD OLDER_LIMIT = 0xFFFF;
// AppendWithin refuses a total equal to its limit, so the block holds at most 0xFFFD bytes once
// the messages are in, and 0xFFFE without them.
const DWORD OLDER_MESSAGES_LIMIT = 0xFFFE;

// Appends piece to stream while L (the bytes of stream after its length
// word) stays below limit; false, nothing appended, otherwise.
bool AppendWithin(GMEM& stream, const GMEM& piece, DWORD limit)
{
    // With a limit of 0xFFFF and 0xFFF0 bytes present, a piece of 14 bytes fits and one of 15 is
    // refused.
    if (stream.GetSize() + piece.GetSize() >= limit)
        return false;
    // An empty piece counts as appended. It has no byte 0 to point at, so DataAt is not called.
    return piece.GetSize() == 0 || stream.Write(piece.DataAt(0), piece.GetSize());
}

} // namespace

// ---- WKSTNMSG ----------------------------------------------------------

WKSTNMSG& WKSTNMSG::operator=(const WKSTNMSG& other)
{
    // The open window and the saved prompt flag are left out: the window has a single owner and
    // stays with the message that opened it.
    flags = other.flags;
    bitmap = other.bitmap;
    text = other.text;
    showMode = other.showMode;
    return *this;
}

void WKSTNMSG::KeepOpen(std::unique_ptr<WKSTNMSGWINDOW> window, BYTE flag)
{
    // The earlier window goes first, which puts back the application's own prompt flag before it
    // is saved below. In the other order the flag of the earlier window would be saved and later
    // restored as if it were the original. A null window therefore just closes.
    CloseDialog();
    if (!window)
        return;
    m_window = std::move(window);
    if (APP* app = GetApp()) {
        m_savedPromptFlag = app->GetPromptFlag();
        app->SetPromptFlag(flag);
    }
}

void WKSTNMSG::CloseDialog()
{
    // The saved flag is valid only while a window is held, so a second call must not restore it
    // again.
    if (!m_window)
        return;
    m_window->Close();
    m_window.reset();
    if (APP* app = GetApp())
        app->SetPromptFlag(m_savedPromptFlag);
}

WORD WKSTNMSG::GetShowWord() const
{
    if (!IsShown())
        return SHOW_HIDDEN;
    return Tells() ? SHOW_TELL : SHOW_ASK;
}

void WKSTNMSG::SetShowWord(WORD show)
{
    // Any word but 0 means shown. Only 1 and 2 touch the tell bit; 0 and other words leave it as
    // the flags had it, so flags must be in place before this call.
    showMode = show == SHOW_HIDDEN ? WKSTNMSG_HIDDEN : WKSTNMSG_SHOWN;
    if (show == SHOW_ASK)
        flags &= ~DWORD(WKSTNMSG_TELL);
    else if (show == SHOW_TELL)
        flags |= WKSTNMSG_TELL;
}

bool WKSTNMSG::WriteFlagsAndBitmap(GMEM& stream) const
{
    return stream.WriteDword(flags) && stream.WriteStr(bitmap.fileName) && stream.WriteDword(bitmap.time.dwLowDateTime)
        && stream.WriteDword(bitmap.time.dwHighDateTime) && stream.WriteDword(bitmap.valueA)
        && stream.WriteDword(DWORD(bitmap.block)) && stream.WriteWord(BITMAP_TAIL_LENGTH)
        && stream.WriteDword(bitmap.valueB) && stream.WriteWord(0);
}

bool WKSTNMSG::ReadFlagsAndBitmap(GMEM& stream)
{
    DWORD readFlags = 0;
    WKSTNBITMAP read;
    DWORD block = 0;
    WORD tail = 0;
    if (!stream.ReadDword(readFlags) || !stream.ReadString(read.fileName)
        || !stream.ReadDword(read.time.dwLowDateTime) || !stream.ReadDword(read.time.dwHighDateTime)
        || !stream.ReadDword(read.valueA) || !stream.ReadDword(block) || !stream.ReadWord(tail))
        return false;
    // Data with a zero tail has neither value B nor the counted field, and value B then stays as a
    // new WKSTNBITMAP has it.
    if (tail != 0 && (!stream.ReadDword(read.valueB) || !stream.SkipCounted()))
        return false;
    read.block = LONG(block);
    // Flags and bitmap change together, after the last read. Text and show mode are not part of
    // this block and stay as they are.
    flags = readFlags;
    bitmap = read;
    return true;
}

// ---- WKSTNRQ: object -----------------------------------------------------

void WKSTNRQ::CopyFrom(const BASEOBJ& other)
{
    const WKSTNRQ* source = dynamic_cast<const WKSTNRQ*>(&other);
    if (!source || source == this)
        return;
    // Windows open on either side are not affected, since assigning a message leaves its window
    // out. The variables are cloned, so the two objects share none.
    for (int i = 0; i < WKSTNRQ_DRIVES; ++i)
        driveSpace[i] = source->driveSpace[i];
    osMask = source->osMask;
    rebootMode = source->rebootMode;
    rebootPrompt = source->rebootPrompt;
    for (int i = 0; i < 3; ++i)
        messages[i] = source->messages[i];
    secondText = source->secondText;
    rebootMessage = source->rebootMessage;
    variables.CopyFrom(source->variables);
    allUsers = source->allUsers;
}

BASEOBJ* WKSTNRQ::CreateNew() const
{
    return new WKSTNRQ;
}

void WKSTNRQ::ClearDriveSpace()
{
    for (DWORD& space : driveSpace)
        space = 0;
}

void WKSTNRQ::CopyRebootSettings(const WKSTNRQ& other)
{
    rebootMode = other.rebootMode;
    rebootPrompt = other.rebootPrompt;
    rebootMessage = other.rebootMessage;
}

void WKSTNRQ::SetBeforeAsk()
{
    messages[WKSTNMSG_BEFORE].SetShowWord(SHOW_ASK);
}

// ---- WKSTNRQ: "Wkstn_Rqs" ------------------------------------------------

bool WKSTNRQ::WriteMessages(GMEM& stream) const
{
    // Only this message has its show word and text here, because the last part has places for the
    // before and after messages alone.
    const WKSTNMSG& during = messages[WKSTNMSG_DURING];
    return messages[WKSTNMSG_BEFORE].WriteFlagsAndBitmap(stream)
        && messages[WKSTNMSG_AFTER].WriteFlagsAndBitmap(stream) && stream.WriteWord(during.GetShowWord())
        && stream.WriteStr(during.text) && during.WriteFlagsAndBitmap(stream);
}

bool WKSTNRQ::ReadMessages(GMEM& stream)
{
    WKSTNMSG& during = messages[WKSTNMSG_DURING];
    WORD show = 0;
    STR text;
    if (!messages[WKSTNMSG_BEFORE].ReadFlagsAndBitmap(stream) || !messages[WKSTNMSG_AFTER].ReadFlagsAndBitmap(stream)
        || !stream.ReadWord(show) || !stream.ReadString(text) || !during.ReadFlagsAndBitmap(stream))
        return false;
    // The show word is applied after ReadFlagsAndBitmap has replaced the flags; earlier, its tell
    // bit would be overwritten. A failure above can leave the before and after messages already
    // changed.
    during.text = text;
    during.SetShowWord(show);
    return true;
}

bool WKSTNRQ::WriteFirstPart(GMEM& stream) const
{
    return WriteMessages(stream) && stream.WriteWord(FIRST_PART_TAIL_LENGTH) && stream.WriteByte(allUsers);
}

bool WKSTNRQ::ReadFirstPart(GMEM& stream)
{
    WORD tail = 0;
    if (!ReadMessages(stream) || !stream.ReadWord(tail))
        return false;
    // A tail of 0 leaves allUsers as it was. A tail of 3 gives the byte and skips 2, so a longer
    // tail still reads.
    if (tail >= 1) {
        if (!stream.ReadByte(allUsers))
            return false;
        --tail;
    }
    return stream.Skip(tail);
}

bool WKSTNRQ::WriteLastPart(GMEM& stream) const
{
    const WKSTNMSG& before = messages[WKSTNMSG_BEFORE];
    const WKSTNMSG& after = messages[WKSTNMSG_AFTER];
    // The marks go into the stored value only; osMask itself is not changed by writing.
    if (!stream.WriteDword(osMask | OS_MASK_MARKS) || !stream.WriteWord(rebootMode) || !stream.WriteWord(rebootPrompt)
        || !stream.WriteWord(before.GetShowWord()) || !stream.WriteStr(before.text)
        || !stream.WriteWord(after.GetShowWord()) || !stream.WriteStr(after.text) || !stream.WriteStr(secondText)
        || !stream.WriteStr(rebootMessage))
        return false;
    // No count is stored with the drives, so WKSTNRQ_DRIVES is part of the format: another number
    // would shift whatever follows.
    for (DWORD space : driveSpace) {
        if (!stream.WriteDword(space))
            return false;
    }
    return true;
}

bool WKSTNRQ::ReadLastPart(GMEM& stream)
{
    WORD beforeShow = 0;
    WORD afterShow = 0;
    if (!stream.ReadDword(osMask) || !stream.ReadWord(rebootMode) || !stream.ReadWord(rebootPrompt)
        || !stream.ReadWord(beforeShow) || !stream.ReadString(messages[WKSTNMSG_BEFORE].text)
        || !stream.ReadWord(afterShow) || !stream.ReadString(messages[WKSTNMSG_AFTER].text)
        || !stream.ReadString(secondText) || !stream.ReadString(rebootMessage))
        return false;
    // These adjust the flags that the message block brought in, or those left by Reset when there
    // was no such block.
    messages[WKSTNMSG_BEFORE].SetShowWord(beforeShow);
    messages[WKSTNMSG_AFTER].SetShowWord(afterShow);
    for (DWORD& space : driveSpace) {
        if (!stream.ReadDword(space))
            return false;
    }
    // Done once all fields are in, so after a failed read osMask may hold the stored mask without
    // the upgrade.
    osMask = UpgradeOsMask(osMask);
    return true;
}

bool WKSTNRQ::Write(GMEM& stream) const
{
    // Everything is built in memory first: the length must come before the bytes it counts, and a
    // part that cannot be built or is too long leaves the stream untouched. 65535 bytes still fit.
    GMEM first;
    GMEM rest;
    // The length word holds the first part: a longer one is refused, not
    // written with a length that no longer reads.
    if (!WriteFirstPart(first) || first.GetSize() > 0xFFFF || !rest.WriteByte(0) || !variables.Write(rest)
        || !WriteLastPart(rest))
        return false;
    return stream.WriteWord(WORD(first.GetSize())) && stream.Write(first.DataAt(0), first.GetSize())
        && stream.Write(rest.DataAt(0), rest.GetSize());
}

bool WKSTNRQ::Read(GMEM& stream)
{
    WORD length = 0;
    if (!stream.ReadWord(length))
        return false;
    // A missing length word leaves the object as it was. Any later failure leaves it reset and
    // partly filled.
    Reset();
    if (length != 0) {
        const DWORD start = stream.GetPosition();
        // The first part finds its own end from its fields, and that end must match the length. If
        // 118 of 120 bytes were used, the variables would start at the wrong place, so the read
        // fails.
        if (!ReadFirstPart(stream) || stream.GetPosition() - start != length)
            return false;
    }
    BYTE zero = 0;
    return stream.ReadByte(zero) && variables.Read(stream) && ReadLastPart(stream);
}

// ---- WKSTNRQ: the older layout ---------------------------------------------

bool WKSTNRQ::WriteOlderVariables(GMEM& stream) const
{
    // The count must fit its word. The zero word before it is an empty counted field, which the
    // reader skips.
    if (variables.size() > 0xFFFF || !stream.WriteWord(0) || !stream.WriteWord(WORD(variables.size())))
        return false;
    for (unsigned i = 0; i < variables.size(); ++i) {
        if (!variables.GetAt(i)->WriteOlder(stream))
            return false;
    }
    return true;
}

bool WKSTNRQ::WriteVariablesExtension(GMEM& stream) const
{
    const DWORD count = DWORD(variables.size());
    // The length covers the count word, 5 bytes per variable and the all-users byte: 2 variables
    // give 2 + 10 + 1 = 13. The second texts lie outside it. It cannot overflow when called from
    // WriteWithVariables: the variables already fit below 0xFFFF at 16 bytes or more each, so
    // there are at most 4095.
    if (!stream.WriteDword(VARIABLES_EXTENSION_MARK) || !stream.WriteWord(WORD(5 * count + 3))
        || !stream.WriteWord(WORD(count)))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        const VARIABLE* variable = variables.GetAt(i);
        if (!stream.WriteDword(variable->searchFlags) || !stream.WriteByte(variable->remembered))
            return false;
    }
    // The count is written again because the second texts form a list of their own, behind the
    // bytes the length covers.
    if (!stream.WriteByte(allUsers) || !stream.WriteWord(WORD(count)))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        if (!stream.WriteStr(variables.GetAt(i)->secondText))
            return false;
    }
    return true;
}

bool WKSTNRQ::WriteWithVariables(GMEM& stream) const
{
    GMEM inner;
    GMEM piece;
    if (!inner.WriteByte(0))
        return false;
    // Each piece goes in only while the length word can hold it; the reader
    // stops where the length ends.
    bool room = WriteOlderVariables(piece) && AppendWithin(inner, piece, OLDER_LIMIT);
    // The pieces have a fixed order and no tags, so once one is left out the later ones must be
    // left out too. Leaving one out is not reported as a failure.
    if (room) {
        piece.Free();
        room = WriteVariablesExtension(piece) && AppendWithin(inner, piece, OLDER_LIMIT);
    }
    if (room) {
        piece.Free();
        room = WriteMessages(piece) && AppendWithin(inner, piece, OLDER_MESSAGES_LIMIT);
    }
    // inner holds at least the zero byte and stays below 0xFFFF, so byte 0 exists and the cast
    // loses nothing. The last part follows outside the length and is written even when pieces were
    // dropped.
    return stream.WriteWord(WORD(inner.GetSize())) && stream.Write(inner.DataAt(0), inner.GetSize())
        && WriteLastPart(stream);
}

bool WKSTNRQ::ReadVariablesExtension(GMEM& stream)
{
    // Kept for going back: the mark can only be recognised by reading it. Fewer than 4 bytes left
    // also counts as no extension.
    const DWORD start = stream.GetPosition();
    DWORD mark = 0;
    if (!stream.ReadDword(mark) || mark != VARIABLES_EXTENSION_MARK) {
        // No extension: the bytes belong to what follows.
        stream.SeekTo(nullptr, start, REPORT_SILENT);
        return true;
    }
    const DWORD count = DWORD(variables.size());
    WORD length = 0;
    WORD covered = 0;
    // The second test keeps the subtraction below from wrapping. With length 13, 2 covered
    // variables need 12 and leave 1, while 3 would need 17 and are refused.
    if (!stream.ReadWord(length) || length < 5 * count || !stream.ReadWord(covered) || length < 2 + 5u * covered)
        return false;
    DWORD left = length - 2u - 5u * covered;
    for (WORD i = 0; i < covered; ++i) {
        DWORD flags = 0;
        BYTE remembered = 0;
        if (!stream.ReadDword(flags) || !stream.ReadByte(remembered))
            return false;
        // Entries beyond the variables present are still read, to keep the position, and then
        // dropped.
        if (i < count) {
            variables.GetAt(i)->searchFlags = flags;
            variables.GetAt(i)->remembered = remembered;
        }
    }
    if (left >= 1) {
        if (!stream.ReadByte(allUsers))
            return false;
        --left;
    }
    WORD texts = 0;
    // Bytes of the covered length that have no known meaning are skipped, which brings the stream
    // to the count of second texts.
    if (!stream.Skip(left) || !stream.ReadWord(texts))
        return false;
    for (WORD i = 0; i < texts; ++i) {
        STR text;
        if (!stream.ReadString(text))
            return false;
        if (i < count)
            variables.GetAt(i)->secondText = text;
    }
    return true;
}

bool WKSTNRQ::ReadWithVariables(GMEM& stream)
{
    WORD length = 0;
    const BYTE* bytes = nullptr;
    // The whole block is taken at once, so stream stands at the last part however much of the
    // block is used below. Up to here a failure leaves the object unchanged.
    if (!stream.ReadWord(length) || !stream.ReadInPlace(length, bytes))
        return false;
    Reset();
    // Inside L each piece is read only when bytes of L remain for it.
    GMEM inner(bytes, length);
    BYTE zero = 0;
    WORD count = 0;
    // A block may end before any piece. With length 0 all these steps are passed over, and
    // variables and messages stay as Reset left them.
    if (inner.Remaining() > 0 && !inner.ReadByte(zero))
        return false;
    if (inner.Remaining() > 0 && !inner.SkipCountedReadWord(count))
        return false;
    for (WORD i = 0; i < count; ++i) {
        auto variable = std::make_unique<VARIABLE>();
        if (!variable->ReadOlder(inner))
            return false;
        // The extension, when there is one, says otherwise.
        variable->remembered = 0;
        variables.Add(std::move(variable));
    }
    // The extension matches its entries to the variables by index, so the variables must all be in
    // the array by now. When it finds no mark, the messages are read from the same place.
    if (inner.Remaining() > 0 && !ReadVariablesExtension(inner))
        return false;
    if (inner.Remaining() > 0 && !ReadMessages(inner))
        return false;
    return ReadLastPart(stream);
}

// ---- placeholders --------------------------------------------------------

void FillFileNamePlaceholders(LPCSTR path, STR& text)
{
    // text is changed in place. The display name is worked out even when neither placeholder
    // occurs, and text then stays as it is.
    STR name;
    GetFileDisplayName(path, name, false);
    text.ReplaceEvery("%FILENAME%", name, false, false, 0);
    text.ReplaceEvery("%FILEPATH%", path, false, false, 0);
}
