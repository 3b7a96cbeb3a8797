// Splitting a package into a machine part and a user part: every record
// copied with its data into the part it belongs to, and each part taking
// the package's other parts, keeping only its own variables and options.
#include "packagefiles/iwfile.h"

#include "foundation/strarray.h"
#include "foundation/yielder.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmpwalk.h"
#include "packagefiles/variables.h"
#include "packagefiles/wkstnrq.h"

#include <memory>

namespace {

bool IsUserVariable(const VARIABLE& variable)
{
    return variable.remembered == 0;
}

// The names of the package's per-user variables, sorted.
bool CollectUserVariables(const VARARRAY& variables, SSTRARRAY& names)
{
    for (unsigned i = 0; i < variables.size(); ++i) {
        const VARIABLE& variable = *variables.GetAt(i);
        if (IsUserVariable(variable) && !names.AddUnique(variable.name))
            return false;
    }
    return true;
}

// Keeps the variables and picture options of one part: the per-user ones in
// the user part, the others in the machine part.
void KeepOwnCategory(IWFILE& part, bool userPart)
{
    VARARRAY& variables = part.GetRequirements()->variables;
    for (int i = int(variables.size()) - 1; i >= 0; --i) {
        if (IsUserVariable(*variables.GetAt(unsigned(i))) != userPart)
            variables.RemoveAt(i, DELETE_IF_OWNED);
    }
    CMPDESCS& options = *part.GetCmpDescs();
    for (int i = int(options.size()) - 1; i >= 0; --i) {
        if (IsPerUserRootType(options.GetDescription(unsigned(i))->GetRootType()) != userPart)
            options.RemoveAt(i, DELETE_IF_OWNED);
    }
}

// The user part installs for one user: what the machine needs (free space,
// the restart and the install for all users) stays with the machine part.
void ClearMachineRequirements(WKSTNRQ& requirements)
{
    requirements.ClearDriveSpace();
    requirements.rebootMode = REBOOT_NONE;
    requirements.rebootPrompt = 0;
    requirements.allUsers = 0;
}

} // namespace

bool IWFILE::RebuildFrom(HWND owner, IWFILE* machinePart, IWFILE* userPart, bool keepRequirements,
                         CMPCNT* counters, BASEYIELDER* yielder)
{
    IWFILE* const parts[2] = {userPart, machinePart};
    bool done = true;
    for (IWFILE* part : parts)
        done = done && (!part || part->WriteFile(owner, yielder));
    SSTRARRAY userVariables;
    done = done && CollectUserVariables(GetRequirements()->variables, userVariables)
        && SplitRecords(owner, machinePart, userPart, userVariables, counters, yielder);
    const DWORD flags = keepRequirements ? IWMERGE_ALL_BUT_RECORDS : IWMERGE_ALL_BUT_RECORDS & ~IWMERGE_REQUIREMENTS;
    for (IWFILE* part : parts) {
        if (!done || !part)
            continue;
        done = part->MergeFrom(owner, *this, flags);
        if (done) {
            KeepOwnCategory(*part, part == userPart);
            if (part == userPart)
                ClearMachineRequirements(*part->GetRequirements());
            part->SetChanged();
            // A part half made is deleted, so it is written in place.
            done = part->SaveInPlace(owner, IWSAVE_PLAIN, yielder);
        }
    }
    for (IWFILE* part : parts) {
        if (!part)
            continue;
        part->Close(owner, REPORT_SILENT);
        if (!done)
            part->Delete(owner, REPORT_SILENT, false);
    }
    return done;
}

// Every record of both sets, with its data, into the user part when it is
// user-specific, else into the machine part (either may be absent).
bool IWFILE::SplitRecords(HWND owner, IWFILE* machinePart, IWFILE* userPart, const SSTRARRAY& userVariables,
                          CMPCNT* counters, BASEYIELDER* yielder)
{
    CMPREC* top = GetRecordTree();
    if (!top)
        return false;
    CMPRECITER walk(top, WALK_EVERYTHING);
    while (walk.Next()) {
        if (yielder && !yielder->Continue())
            return false;
        const CMPREC& record = *walk.Current();
        if (counters) {
            counters->SetCurrentRecord(record);
            counters->AddDone(record.size);
        }
        IWFILE* part = IsUserSpecificRecord(record, userVariables) ? userPart : machinePart;
        if (part && !part->InsertRecordCopy(owner, record, *this, record.IsDeleted(), yielder))
            return false;
    }
    return true;
}

bool IWFILE::RebuildFromFiles(HWND owner, LPCSTR machinePath, LPCSTR userPath, bool keepRequirements,
                              CMPCNT* counters, BASEYIELDER* yielder)
{
    int result = 0;
    std::unique_ptr<IWFILE> parts[2];
    const LPCSTR paths[2] = {machinePath, userPath};
    for (int i = 0; i < 2; ++i) {
        if (!paths[i] || !*paths[i])
            continue;
        parts[i].reset(OpenIWFile(owner, paths[i], IWMODE_CREATE, REPORT_SILENT, result, yielder, false,
                                  IWKIND_PACKAGE));
        if (!parts[i]) {
            if (parts[0])
                parts[0]->Delete(owner, REPORT_SILENT, false);
            return false;
        }
    }
    return RebuildFrom(owner, parts[0].get(), parts[1].get(), keepRequirements, counters, yielder);
}
