/*
 * Checks the values of package variables and moves variables to and from a stream in two layouts.
 * Reading fills a fresh variable and assigns it over the target only after the last field, so a
 * failed read leaves the target as it was. The array methods put an empty counted field and a
 * count around the single records and copy by cloning. Fields carry no tags, so each writer and
 * its reader must keep the same order.
 */
#include "packagefiles/variables.h"

#include "foundation/gmem.h"
#include "foundation/pathquery.h"

namespace {

// The extension of the current layout: the search flags and the remembered byte.
const WORD VARIABLE_EXTENSION_LENGTH = 5;

} // namespace

VARIABLE::VARIABLE(LPCSTR variableName) : name(variableName ? variableName : "") {}

void VARIABLE::CopyFrom(const BASEOBJ& other)
{
    // An object of another class, or the variable itself, leaves this one unchanged without any
    // sign to the caller.
    const VARIABLE* source = dynamic_cast<const VARIABLE*>(&other);
    if (source && source != this)
        *this = *source;
}

int VARIABLE::Compare(const BASEOBJ& other) const
{
    const VARIABLE* variable = dynamic_cast<const VARIABLE*>(&other);
    return variable ? name.Compare(variable->name) : BASEOBJ::Compare(other);
}

BASEOBJ* VARIABLE::CreateNew() const
{
    return new VARIABLE;
}

int VARIABLE::CheckValue(LPCSTR value) const
{
    // The length is tested before the path. With the default limits 1 and 255 an empty value gives
    // 19 and one of 256 characters gives 20. With a minimum of 0 an empty value passes here and
    // goes on to the path check.
    const DWORD length = DWORD(lstrlenA(value));
    if (length < minLength || length > maxLength)
        return length == 0 ? VARRESULT_NOT_DEFINED : VARRESULT_NOT_CORRECT;
    if (pathCheck && !IsValidPath(value, mustExist != 0))
        return VARRESULT_NO_FOLDER;
    return VARRESULT_OK;
}

bool VARIABLE::Write(GMEM& stream) const
{
    // The 5 counts the dword and the byte right behind it. A field added to the extension must
    // raise it, or Read would take the new bytes for the name.
    return stream.WriteWord(VARIABLE_EXTENSION_LENGTH) && stream.WriteDword(searchFlags)
        && stream.WriteByte(remembered) && stream.WriteStr(name) && stream.WriteStr(defaultValue)
        && stream.WriteByte(source) && stream.WriteStr(parameter) && stream.WriteStr(secondText)
        && stream.WriteDword(minLength) && stream.WriteDword(maxLength) && stream.WriteDword(order)
        && stream.WriteByte(pathCheck) && stream.WriteByte(mustExist) && stream.WriteByte(promptMode)
        && stream.WriteStr(promptText) && stream.WriteStr(thirdText);
}

bool VARIABLE::Read(GMEM& stream)
{
    VARIABLE read;
    WORD extension = 0;
    if (!stream.ReadWord(extension))
        return false;
    // extension counts down what is still unread. A length of 7 gives the dword (3 left), then the
    // byte (2 left), and the last 2 are skipped before the name.
    if (extension >= 4) {
        if (!stream.ReadDword(read.searchFlags))
            return false;
        extension -= 4;
    }
    if (extension >= 1) {
        if (!stream.ReadByte(read.remembered))
            return false;
        --extension;
    }
    if (!stream.Skip(extension) || !stream.ReadString(read.name) || !stream.ReadString(read.defaultValue)
        || !stream.ReadByte(read.source) || !stream.ReadString(read.parameter) || !stream.ReadString(read.secondText)
        || !stream.ReadDword(read.minLength) || !stream.ReadDword(read.maxLength) || !stream.ReadDword(read.order)
        || !stream.ReadByte(read.pathCheck) || !stream.ReadByte(read.mustExist) || !stream.ReadByte(read.promptMode)
        || !stream.ReadString(read.promptText) || !stream.ReadString(read.thirdText))
        return false;
    *this = read;
    return true;
}

bool VARIABLE::WriteOlder(GMEM& stream) const
{
    return stream.WriteStr(name) && stream.WriteStr(defaultValue) && stream.WriteByte(source)
        && stream.WriteStr(parameter) && stream.WriteDword(minLength) && stream.WriteDword(maxLength)
        && stream.WriteDword(order) && stream.WriteByte(pathCheck) && stream.WriteByte(mustExist)
        && stream.WriteByte(promptMode) && stream.WriteStr(promptText) && stream.WriteStr(thirdText);
}

bool VARIABLE::ReadOlder(GMEM& stream)
{
    // The fields this form lacks take their defaults, even if the target held others: search flags
    // 7, remembered 1 and an empty second text. The caller sets them afterwards.
    VARIABLE read;
    if (!stream.ReadString(read.name) || !stream.ReadString(read.defaultValue) || !stream.ReadByte(read.source)
        || !stream.ReadString(read.parameter) || !stream.ReadDword(read.minLength)
        || !stream.ReadDword(read.maxLength) || !stream.ReadDword(read.order) || !stream.ReadByte(read.pathCheck)
        || !stream.ReadByte(read.mustExist) || !stream.ReadByte(read.promptMode)
        || !stream.ReadString(read.promptText) || !stream.ReadString(read.thirdText))
        return false;
    *this = read;
    return true;
}

VARARRAY::VARARRAY(const VARARRAY& other) : IARRAY<VARIABLE>(32)
{
    CopyFrom(other);
}

VARARRAY& VARARRAY::operator=(const VARARRAY& other)
{
    // CopyFrom empties the target before it copies, so assigning an array to itself would lose its
    // variables without this test.
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void VARARRAY::CopyFrom(const VARARRAY& other)
{
    RemoveAll(DELETE_IF_OWNED);
    for (unsigned i = 0; i < other.size(); ++i)
        Add(std::make_unique<VARIABLE>(*other.GetAt(i)));
}

bool VARARRAY::Write(GMEM& stream) const
{
    if (!stream.WriteWord(0) || !stream.WriteLongCount(0, DWORD(size())))
        return false;
    for (unsigned i = 0; i < size(); ++i) {
        if (!GetAt(i)->Write(stream))
            return false;
    }
    return true;
}

bool VARARRAY::Read(GMEM& stream)
{
    RemoveAll(DELETE_IF_OWNED);
    DWORD count = 0;
    if (!stream.SkipCounted() || !stream.ReadLongCount(count))
        return false;
    // Each variable reads at least one byte, so a count above what is left
    // fails at the end of the data without claiming memory ahead of it.
    for (DWORD i = 0; i < count; ++i) {
        // The variable is owned here until it is added, so one that fails halfway is freed and
        // never enters the array.
        auto variable = std::make_unique<VARIABLE>();
        if (!variable->Read(stream) || !Add(std::move(variable)))
            return false;
    }
    return true;
}
