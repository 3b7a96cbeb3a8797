#include "instlib/callrecord.h"

#include <cstring>

const char MAIN_DIR_VARIABLE[] = "MAINDIR";
const char ANSWER_YES[] = "1";
const char ANSWER_NO[] = "0";

namespace {

// "%name%", or empty when it is longer than any record holds.
STR SlotName(LPCSTR name)
{
    STR slotName;
    if (!name || lstrlenA(name) + 2 > MAX_VARIABLE_NAME)
        return slotName;
    slotName.Format("%%%s%%", name);
    return slotName;
}

// Slots in use that the tables really hold: a count above the capacity is
// taken as the capacity.
DWORD UsedSlots(const CALLRECORD& record)
{
    return record.count < record.capacity ? record.count : record.capacity;
}

bool TablesUsable(const CALLRECORD* record)
{
    return record && record->names && record->values && record->nameWidth > 0 && record->valueWidth > 0;
}

// Whether the slot holds exactly slotName and its NUL; never reads past the slot.
bool SlotHolds(const char* slot, DWORD width, const STR& slotName)
{
    const DWORD bytes = static_cast<DWORD>(slotName.GetLength()) + 1;
    return bytes <= width && memcmp(slot, static_cast<LPCSTR>(slotName), bytes) == 0;
}

// Index of the variable's slot, -1 when none.
int FindSlot(const CALLRECORD& record, const STR& slotName)
{
    for (DWORD i = 0; i < UsedSlots(record); ++i) {
        if (SlotHolds(record.names + i * record.nameWidth, record.nameWidth, slotName))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

void GetVariable(const CALLRECORD* record, LPCSTR name, STR& value)
{
    value.Empty();
    const STR slotName = SlotName(name);
    if (slotName.IsEmpty() || !TablesUsable(record))
        return;
    const int index = FindSlot(*record, slotName);
    if (index < 0)
        return;
    const char* slot = record->values + index * record->valueWidth;
    value = CString(slot, static_cast<int>(strnlen(slot, record->valueWidth)));
}

bool SetVariable(CALLRECORD* record, LPCSTR name, LPCSTR value)
{
    const STR slotName = SlotName(name);
    if (slotName.IsEmpty() || !TablesUsable(record) || !value)
        return false;
    const DWORD nameBytes = static_cast<DWORD>(slotName.GetLength()) + 1;
    const DWORD valueBytes = static_cast<DWORD>(lstrlenA(value)) + 1;
    if (nameBytes > record->nameWidth || valueBytes > record->valueWidth)
        return false;
    int index = FindSlot(*record, slotName);
    if (index < 0) {
        if (record->count >= record->capacity)
            return false;
        index = static_cast<int>(record->count);
        memcpy(record->names + index * record->nameWidth, static_cast<LPCSTR>(slotName), nameBytes);
        ++record->count;
    }
    memcpy(record->values + index * record->valueWidth, value, valueBytes);
    return true;
}

STR GetParameterText(const CALLRECORD* record)
{
    return STR(record ? record->parameter : nullptr);
}
