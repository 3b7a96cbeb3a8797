// The uninstall record ("Add_Remove").
#include "packagefiles/addremove.h"

#include "foundation/gmem.h"

bool ADDREMOVE::Write(GMEM& stream) const
{
    // The chain stops at the first failed write and fixes the order Read relies on.
    return stream.WriteCountedField(1, 0, nullptr) && stream.WriteByte(flag) && stream.WriteStr(*this);
}

bool ADDREMOVE::Read(GMEM& stream)
{
    // Locals take the input first, so a short read changes neither member.
    BYTE readFlag = 0;
    STR text;
    if (!stream.SkipCounted() || !stream.ReadByte(readFlag) || !stream.ReadString(text))
        return false;
    flag = readFlag;
    SetText(text);
    return true;
}
