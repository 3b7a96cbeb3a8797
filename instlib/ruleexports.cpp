// The rules-file exports: each brings MAINDIR\Rules.ini up to one rule set.
#include "instlib/exports.h"

#include "instlib/rulesupdate.h"

namespace {

// The step's result is dropped: a missing rules file, a recorded version that is already high
// enough and a failed save all return 0 to the setup program.
DWORD UpdateRules(CALLRECORD* record, int step)
{
    STR mainDir;
    GetVariable(record, MAIN_DIR_VARIABLE, mainDir);
    UpdateRulesStep(mainDir, step);
    return 0;
}

} // namespace

// The number is the 1-based step, so 10 selects the 3.65 rules. Order matters because a save
// records the step's version: once step 12 has recorded 4.02 in the file's Version line, steps 1
// to 11 no longer apply.
DWORD WINAPI IWCheckRules(CALLRECORD* record) { return UpdateRules(record, 1); }
DWORD WINAPI IWCheckRules2(CALLRECORD* record) { return UpdateRules(record, 2); }
DWORD WINAPI IWCheckRules3(CALLRECORD* record) { return UpdateRules(record, 3); }
DWORD WINAPI IWCheckRules4(CALLRECORD* record) { return UpdateRules(record, 4); }
DWORD WINAPI IWCheckRules5(CALLRECORD* record) { return UpdateRules(record, 5); }
DWORD WINAPI IWCheckRules6(CALLRECORD* record) { return UpdateRules(record, 6); }
DWORD WINAPI IWCheckRules7(CALLRECORD* record) { return UpdateRules(record, 7); }
DWORD WINAPI IWCheckRules8(CALLRECORD* record) { return UpdateRules(record, 8); }
DWORD WINAPI IWCheckRules9(CALLRECORD* record) { return UpdateRules(record, 9); }
DWORD WINAPI IWCheckRules10(CALLRECORD* record) { return UpdateRules(record, 10); }
DWORD WINAPI IWCheckRules11(CALLRECORD* record) { return UpdateRules(record, 11); }
DWORD WINAPI IWCheckRules12(CALLRECORD* record) { return UpdateRules(record, 12); }
