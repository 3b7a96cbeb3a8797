// INI and text file rules for tests: files named "*.INI" are INI files (but
// those the exclusions name, a comma-separated list) and "AUTOEXEC.BAT" is
// a text file; no key has a rule. Installed for a scope
// with INIRULESSWAP (seamswap.h).
#ifndef TESTS_SUPPORT_TEXTFILERULES_H
#define TESTS_SUPPORT_TEXTFILERULES_H

#include "foundation/inirules.h"
#include "foundation/strarray.h"

class TEXTFILERULES : public INIFILERULES {
public:
    explicit TEXTFILERULES(LPCSTR exclusions = "")
    {
        m_textFiles.Split("AUTOEXEC.BAT", ",");
        m_include.Split("*.INI", ",");
        m_exclude.Split(exclusions, ",");
    }
    const STRARRAY& GetTextFilesList() override { return m_textFiles; }
    const STRARRAY& GetIncludeIniList() override { return m_include; }
    const STRARRAY& GetExcludeIniList() override { return m_exclude; }
    int GetIniKeyRule(const INIFILE&, LPCSTR, const KEY&, INIRELATEDENTRY*) override { return INIRULE_NONE; }

private:
    STRARRAY m_textFiles;
    STRARRAY m_include;
    STRARRAY m_exclude;
};

#endif
