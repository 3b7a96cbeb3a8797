// What record lists show of a record and ask about it: its column texts,
// whether its lines are captured, whether it belongs to the user.
#include "packagefiles/cmprec.h"

#include "foundation/ftime.h"
#include "foundation/inifile.h"
#include "foundation/pathtext.h"
#include "foundation/shellfileinfo.h"
#include "foundation/strarray.h"
#include "foundation/valuestr.h"
#include "packagefiles/cmproots.h"

namespace {

enum : int { INFO_SIZE = 0, INFO_TYPE = 1, INFO_TIME = 2 };

STR SizeText(DWORD size)
{
    STR text;
    FormatSizeInKB(size, text);
    return text;
}

STR TypeName(const STR& path, bool isFolder)
{
    STR typeName;
    SHELLFILEINFO(path, isFolder).GetInfo(nullptr, nullptr, &typeName, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr);
    return typeName;
}

// A variable record's text is "%" + name + "%"; a text without both percent
// signs is taken as the name itself.
STR VariableName(const STR& text)
{
    const int length = text.GetLength();
    if (length >= 2 && text[0] == '%' && text[length - 1] == '%')
        return text.Mid(1, length - 2);
    return text;
}

bool NamesUserVariable(const CMPREC& record, const SSTRARRAY& userVariables)
{
    const STR name = VariableName(record.GetName());
    return userVariables.FindObject(&name, nullptr) != nullptr;
}

bool LiesInPerUserFolder(const STR& path)
{
    for (int type = ROOT_WINDOWS; type < ROOT_OTHER; ++type) {
        if (IsPerUserRootType(type) && IsPathUnder(path, GetRootFolder(type)))
            return true;
    }
    return false;
}

} // namespace

bool CMPREC::IsLineCaptured() const
{
    return IsLineCapturedFile(m_name, size);
}

STR CMPREC::GetInfoText(int column) const
{
    switch (column) {
    case INFO_SIZE:
        return SizeText(size);
    case INFO_TYPE:
        return TypeName(GetPath(true, true, false), IsFolder());
    case INFO_TIME:
        return FTIME(time).ToText();
    default:
        return STR();
    }
}

bool IsUserSpecificRecord(const CMPREC& record, const SSTRARRAY& userVariables)
{
    if (IsPerUserRootType(record.GetRootType()))
        return true;
    bool hasVariable = false;
    for (const CMPREC* r = &record; r; r = r->GetParent()) {
        if (!r->IsVariable())
            continue;
        if (NamesUserVariable(*r, userVariables))
            return true;
        hasVariable = true;
    }
    return hasVariable && LiesInPerUserFolder(record.GetPath(true, true, false));
}
