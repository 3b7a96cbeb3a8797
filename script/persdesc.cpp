/*
 * Assembles lists of built-in picture options by constructor chaining: each class adds its entries
 * to those its base has already put into m_options. Whole-drive options come separately, from
 * AddDrives, which asks the virtual GetDriveMode whether to add them. A user creates a
 * description, calls AddDrives, then takes copies with CopyOptionsTo.
 */
#include "script/persdesc.h"

#include "foundation/osinfo.h"

#include <memory>

namespace {

// The built-in option entries (CMPDESC_DEF::ENTRIES) the descriptions use.
enum : int {
    ENTRY_INI_FILES = 0,
    ENTRY_PROGRAM_GROUPS = 1,
    ENTRY_START_MENU = 2,
    ENTRY_PROGRAMS = 3,
    ENTRY_CURRENT_USER = 4,
    ENTRY_DESKTOP = 6,
    ENTRY_SYSTEM = 7,
    ENTRY_APPLICATION_DATA = 9,
    ENTRY_MACHINE_SETTINGS = 12,
    ENTRY_COMMON_DESKTOP = 13,
    ENTRY_COMMON_START_MENU = 14,
    ENTRY_COMMON_PROGRAMS = 15,
    ENTRY_DRIVE_C_TOP = 16,
};

enum : int { DRIVES_NONE = 0, DRIVES_FIXED = 1, DRIVES_FIXED_TOO = 2 };

// The whole-drive kind whose option names neither contents nor folders only.
const int WHOLE_DRIVE = 0;

}  // namespace

void PERSDESC::GetDriveMode(int& mode, int& kind) const
{
    mode = DRIVES_NONE;
    kind = WHOLE_DRIVE;
}

// Must be called on the finished object: during a base constructor the call to GetDriveMode would
// not reach an override such as that of PERSDESCPICT.
void PERSDESC::AddDrives()
{
    int mode = DRIVES_NONE;
    int kind = WHOLE_DRIVE;
    GetDriveMode(mode, kind);
    if (mode != DRIVES_FIXED && mode != DRIVES_FIXED_TOO)
        return;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const char root[] = {letter, ':', '\\', '\0'};
        // With C: a hard disk and D: a CD-ROM, only C: gets an option; removable and network
        // drives are passed over too.
        if (GetDriveTypeA(root) != DRIVE_FIXED)
            continue;
        auto option = std::make_unique<CMPDESC>();
        // An option that InitDrive refuses is not inserted and is freed with its unique_ptr.
        if (CMPDESC_DEF::InitDrive(*option, letter, kind))
            m_options.InsertSorted(std::move(option));
    }
}

void PERSDESC::CopyOptionsTo(CMPDESCS& list) const
{
    list.RemoveAll(DELETE_IF_OWNED);
    // Clones are inserted because m_options keeps its own entries, so the list stays valid after
    // this description is destroyed.
    for (unsigned i = 0; i < m_options.size(); ++i)
        list.InsertSorted(std::unique_ptr<LEITEM>(m_options.GetAt(i)->Clone()));
}

void PERSDESC::AddDefault(int entry)
{
    auto option = std::make_unique<CMPDESC>();
    if (CMPDESC_DEF::Build(entry, *option))
        m_options.InsertSorted(std::move(option));
}

void PERSDESC::AddCommonSet()
{
    for (int entry : {ENTRY_START_MENU, ENTRY_PROGRAMS, ENTRY_APPLICATION_DATA, ENTRY_DESKTOP})
        AddDefault(entry);
    // The common folders are added on Windows NT only, so the set asks for four entries elsewhere
    // and seven there.
    if (!IsWindowsNT())
        return;
    for (int entry : {ENTRY_COMMON_START_MENU, ENTRY_COMMON_PROGRAMS, ENTRY_COMMON_DESKTOP})
        AddDefault(entry);
}

INIINFDESC::INIINFDESC()
{
    AddDefault(ENTRY_INI_FILES);
    AddDefault(ENTRY_PROGRAM_GROUPS);
}

BEFOREPICT::BEFOREPICT()
{
    AddCommonSet();
    for (int entry : {ENTRY_DRIVE_C_TOP, ENTRY_CURRENT_USER, ENTRY_SYSTEM, ENTRY_MACHINE_SETTINGS})
        AddDefault(entry);
}

void PERSDESCPICT::GetDriveMode(int& mode, int& kind) const
{
    // AddDrives treats modes 1 and 2 alike, so either value would add the fixed drives.
    mode = DRIVES_FIXED;
    kind = WHOLE_DRIVE;
}

PERSDESCDESK::PERSDESCDESK() { AddCommonSet(); }

PERSDESCDESK2::PERSDESCDESK2() { AddDefault(ENTRY_MACHINE_SETTINGS); }
