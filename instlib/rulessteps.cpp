// The rule sets: what each step adds to the rules file, in version order.
#include "instlib/rulesupdate.h"

namespace {

const char IGNORE_FOLDERS[] = "Ignore Folders";
const char IGNORE_REGISTRY[] = "Ignore Registry";
const char MERGE_REGISTRY_VALUES[] = "Merge Registry Values";
const char FILE_DEFINITIONS[] = "File Definitions";
const char IGNORE_FILES[] = "Ignore Files";
const char EXCLUDE_INI[] = "ExcludeINI";

void AddIgnoredFiles(INSTALLEDRULES& rules, LPCSTR names)
{
    rules.MergeValue(FILE_DEFINITIONS, IGNORE_FILES, names);
}

void AddRules131(INSTALLEDRULES& rules)
{
    rules.AddEntry(IGNORE_REGISTRY, R"(Key=HKEY_LOCAL_MACHINE\System\ControlSet???)" "\r\n"
                                    R"(Key=HKEY_LOCAL_MACHINE\System\Clone)");
    rules.AddEntry("Registry Counters",
                   "\r\n"
                   "; This section tells Imagewright which registry values are \"counters\" that \r\n"
                   "; are to be incremented or decremented rather than replaced when finding changes \r\n"
                   "; or applying files.\r\n"
                   "\r\n"
                   R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\SharedDLLs)");
}

void AddRules151(INSTALLEDRULES& rules)
{
    rules.AddEntry(IGNORE_REGISTRY, R"(Key=HKEY_LOCAL_MACHINE\Clone)");
}

void AddRules185(INSTALLEDRULES& rules)
{
    rules.AddEntry(IGNORE_FOLDERS, "Key=%RECENT%");
    rules.AddEntry(IGNORE_REGISTRY, R"(Key=Software\Velmora\Imagewright Express)");
    AddIgnoredFiles(rules, "AVCONSOL.INI,NTUSER.DAT.LOG,SYSTEM.DAT.LOG");
}

void AddRules190(INSTALLEDRULES& rules)
{
    rules.AddEntry(IGNORE_REGISTRY, R"(Key=Software\Velmora\Imagewright Personal Edition)");
}

void AddRules200(INSTALLEDRULES& rules)
{
    rules.AddEntry(IGNORE_REGISTRY,
                   R"(Key=HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Session Manager,PendingFileRenameOperations)");
    rules.MergeValue(FILE_DEFINITIONS, EXCLUDE_INI, "MMC.INI");
    AddIgnoredFiles(rules, "WININIT.INI");
}

void AddRules300(INSTALLEDRULES& rules)
{
    rules.AddEntries(IGNORE_REGISTRY, {R"(Key=HKEY_LOCAL_MACHINE\SAM)", R"(Key=HKEY_LOCAL_MACHINE\SECURITY)"});
    rules.AddEntry(IGNORE_FOLDERS, "Key=TEMPORARY INTERNET FILES", R"(Key=%WINDIR%\TEMPORARY INTERNET FILES)");
    AddIgnoredFiles(rules, "CLASSES.DAT");
}

void AddRules302(INSTALLEDRULES& rules)
{
    rules.AddEntry(IGNORE_REGISTRY, R"(Key=Software\Velmora\IWCX)");
}

void AddRules310(INSTALLEDRULES& rules)
{
    rules.AddEntries(IGNORE_FOLDERS, {R"(Key=\RECYCLED)", R"(Key=\_RESTORE)", R"(Key=%WINSYSDIR%\NtmsData)"});
    rules.AddEntry(
        MERGE_REGISTRY_VALUES,
        "\r\n"
        "; This section defines which registry values are to be treated as a list of discrete \r\n"
        "; pieces of text that are to merge with existing values rather than replace them.\r\n"
        "\r\n"
        R"(Key=HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session Manager\Environment,Os2LibPath)" "\r\n"
        R"(Key=HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session Manager\Environment,Path)" "\r\n"
        R"(Key=HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session Manager\Environment,PATHEXT)" "\r\n"
        R"(Key=HKEY_CURRENT_USER\Environment,Os2LibPath)" "\r\n"
        R"(Key=HKEY_CURRENT_USER\Environment,Path)" "\r\n"
        R"(Key=HKEY_CURRENT_USER\Environment,PATHEXT)");
    AddIgnoredFiles(rules, "SHELLICONCACHE");
}

void AddRules350(INSTALLEDRULES& rules)
{
    AddIgnoredFiles(rules, "SCHEDLGU.TXT");
    AddIgnoredFiles(rules, "IMGWRITE.LOG");
    AddIgnoredFiles(rules, "METABASE.BIN");
    rules.AddEntries(IGNORE_FOLDERS, {R"(Key=\RECYCLER)", R"(Key=%WINDIR%\Debug)", R"(Key=%WINDIR%\Security)"});
    rules.AddEntries(IGNORE_REGISTRY,
                     {R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\Cryptography)",
                      R"(Key=HKEY_LOCAL_MACHINE\Hardware\ResourceMap\PNPManager)",
                      R"(Key=HKEY_LOCAL_MACHINE\System\CurrentControlSet\Enum\*\*\*\Control,DeviceReference)",
                      R"(Key=HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer)",
                      R"(Key=Software\Velmora\Quorvan Deploy)"});
    rules.AddEntries(MERGE_REGISTRY_VALUES,
                     {R"(Key=HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\Eventlog\Application,Sources)",
                      R"(Key=HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\VirtualDeviceDrivers,VDD)",
                      R"(Key=HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\ServiceGroupOrder,List)",
                      R"(Key=HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\*\Linkage,Bind)",
                      R"(Key=HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\*\Linkage,Export)",
                      R"(Key=HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\*\Linkage,Route)"});
}

void AddRules365(INSTALLEDRULES& rules)
{
    rules.AddEntry(MERGE_REGISTRY_VALUES,
                   R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\WindowsNT\CurrentVersion\NetworkCards\*\NetRules,Block)",
                   R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\WindowsNT\CurrentVersion\NetworkCards\5\NetRules,Block)");
    rules.AddEntry("Always Rollback Registry",
                   "\r\n"
                   "; This section defines the registry keys that are to be completely deleted when \r\n"
                   "; the package that created them is uninstalled, even if they contain sub-keys \r\n"
                   "; or values created or changed since the original installation.\r\n"
                   "\r\n"
                   R"(Key=HKEY_LOCAL_MACHINE\System\CurrentControlSet\Enum\*\*\*)");
    AddIgnoredFiles(rules, "*.SFTCH?");
}

void AddRules40001(INSTALLEDRULES& rules)
{
    rules.AddEntry(IGNORE_REGISTRY, R"(Key=Software\Velmora\Quorvan Pack)");
}

void AddRules402(INSTALLEDRULES& rules)
{
    rules.AddEntries(MERGE_REGISTRY_VALUES,
                     {R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\Java VM,ClassPath)",
                      R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\Java VM,TrustedClassPath)",
                      R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\Java VM,TrustedLibsDirectory)",
                      R"(Key=HKEY_LOCAL_MACHINE\Software\Microsoft\Java VM,LibsDirectory)"});
    rules.AddEntries(IGNORE_FOLDERS, {R"(Key=%WINDIR%\Prefetch)", R"(Key=\System Volume Information)"});
    rules.AddEntry(IGNORE_REGISTRY, R"(Key=HKEY_LOCAL_MACHINE\Hardware\ResourceMap\PNP Manager)",
                   R"(Key=HKEY_LOCAL_MACHINE\Hardware\ResourceMap\PNPManager)");
    AddIgnoredFiles(rules, "hiberfil.sys");
    AddIgnoredFiles(rules, "wpa.dbl");
}

struct RULESSTEP {
    LPCSTR version;
    void (*add)(INSTALLEDRULES& rules);
};

const RULESSTEP STEPS[RULES_STEP_COUNT] = {
    {"1.31", AddRules131}, {"1.51", AddRules151}, {"1.85", AddRules185},       {"1.90", AddRules190},
    {"2.00", AddRules200}, {"3.00", AddRules300}, {"3.02", AddRules302},       {"3.10", AddRules310},
    {"3.50", AddRules350}, {"3.65", AddRules365}, {"4.00.01", AddRules40001}, {"4.02", AddRules402},
};

} // namespace

LPCSTR GetRulesStepVersion(int step)
{
    if (step < 1 || step > RULES_STEP_COUNT)
        return nullptr;
    return STEPS[step - 1].version;
}

bool UpdateRulesStep(LPCSTR mainDir, int step)
{
    const LPCSTR version = GetRulesStepVersion(step);
    if (!version)
        return false;
    INSTALLEDRULES rules(mainDir, version);
    if (!rules.Applies())
        return false;
    STEPS[step - 1].add(rules);
    return rules.Save();
}

void UpdateRulesToCurrent(LPCSTR mainDir)
{
    for (int step = 1; step <= RULES_STEP_COUNT; ++step)
        UpdateRulesStep(mainDir, step);
}
