// The lines and blocks of the conflicts report.
#include "checker/cxrptmem.h"

#include "checker/cxentry.h"
#include "checker/cxfile.h"
#include "checker/regconflict.h"
#include "checker/regconflictstate.h"
#include "foundation/ftime.h"
#include "foundation/resstr.h"
#include "foundation/strarray.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regval.h"
#include "packagefiles/resids.h"

#include <cstring>

namespace {

// Data texts are cut after this many characters.
const int DATA_TEXT_LIMIT = 60;

const LPCSTR REGISTRY_TYPE_NAMES[] = {
    "REG_NONE",                       // 0
    "REG_SZ",                         // 1
    "REG_EXPAND_SZ",                  // 2
    "REG_BINARY",                     // 3
    "REG_DWORD",                      // 4
    "REG_DWORD_BIG_ENDIAN",           // 5
    "REG_LINK",                       // 6
    "REG_MULTI_SZ",                   // 7
    "REG_RESOURCE_LIST",              // 8
    "REG_FULL_RESOURCE_DESCRIPTOR",   // 9
    "REG_RESOURCE_REQUIREMENTS_LIST", // 10
};

const char BLANKS[] = "                                ";
const DWORD BLANK_RUN = sizeof(BLANKS) - 1;

bool WriteBlanks(GMEM& stream, DWORD count)
{
    for (DWORD left = count; left > 0;) {
        const DWORD run = left < BLANK_RUN ? left : BLANK_RUN;
        if (!stream.Write(BLANKS, run))
            return false;
        left -= run;
    }
    return true;
}

STR Quoted(LPCSTR text)
{
    return "\"" + STR(text) + "\"";
}

STR PackagePathOf(const REGHIERVAL& value)
{
    const CXFILE* package = PackageOfMergedValue(value);
    return package ? package->GetPath() : STR();
}

STR SizeText(DWORD size)
{
    STR text;
    text.Format("%lu", size);
    return text;
}

// The first of the values named name (ignoring case) in key, and the end of
// their run; first == end when there is none.
void FindValueRun(const REGHIERKEY& key, LPCSTR name, unsigned& first, unsigned& end)
{
    int index = -1;
    first = end = 0;
    if (!key.FindValueByName(name, &index) || index < 0)
        return;
    const LPCSTR found = key.GetValue(index)->GetNameHandle();
    first = end = static_cast<unsigned>(index);
    while (first > 0 && CompareTextNoCase(key.GetValue(first - 1)->GetNameHandle(), found) == 0)
        --first;
    while (end < key.GetValueCount() && CompareTextNoCase(key.GetValue(end)->GetNameHandle(), found) == 0)
        ++end;
}

// The record lines of an entry, with the columns that are aligned.
struct RECORDCOLUMNS {
    int sizeWidth = 0;
    int versionWidth = 0;
};

void Widen(RECORDCOLUMNS& columns, const CXDATAARR& records)
{
    for (unsigned i = 0; i < records.size(); ++i) {
        const CXDATA& record = *records.GetAt(i);
        const int sizeWidth = SizeText(record.size).GetLength();
        const int versionWidth = VersionText(record.version).GetLength();
        columns.sizeWidth = sizeWidth > columns.sizeWidth ? sizeWidth : columns.sizeWidth;
        columns.versionWidth = versionWidth > columns.versionWidth ? versionWidth : columns.versionWidth;
    }
}

STR RecordLine(const CXDATA& record, const RECORDCOLUMNS& columns)
{
    const STR size = SizeText(record.size);
    STR version = VersionText(record.version);
    STR line(CString(' ', columns.sizeWidth - size.GetLength()));
    line += size;
    line += ",";
    line += FTIME(record.time).ToText();
    line += ",";
    line += version;
    line += CString(' ', columns.versionWidth - version.GetLength());
    line += ",";
    line += Quoted(record.GetDisplayPath());
    line += ",";
    line += Quoted(record.package->GetPath());
    return line;
}

}  // namespace

bool CXRPTMEM::WriteLine(int indent, LPCSTR text)
{
    const DWORD length = static_cast<DWORD>(strlen(text));
    const bool written = WriteBlanks(*this, indent > 0 ? static_cast<DWORD>(indent) : 0) &&
                         Write(text, length) && Write("\r\n", 2);
    m_failed = m_failed || !written;
    return written;
}

bool CXRPTMEM::WriteLine(int indent, UINT stringId)
{
    return WriteLine(indent, ARESSTR(stringId));
}

bool CXRPTMEM::WriteEmptyLine(int indent)
{
    return WriteLine(indent, "");
}

bool CXRPTMEM::WriteHeading(LPCSTR text)
{
    const STR underline(CString('-', static_cast<int>(strlen(text))));
    return WriteLine(0, text) && WriteLine(0, underline);
}

void CXRPTMEM::WriteEntry(const CXENTRY& entry, int indent)
{
    if (!entry.HasConflict())
        return;
    WriteLine(indent, entry.GetName());
    RECORDCOLUMNS columns;
    Widen(columns, entry.GetInstalls());
    Widen(columns, entry.GetDeletions());
    for (const CXDATAARR* records : {static_cast<const CXDATAARR*>(&entry.GetInstalls()),
                                     static_cast<const CXDATAARR*>(&entry.GetDeletions())}) {
        for (unsigned i = 0; i < records->size(); ++i)
            WriteLine(indent + 1, RecordLine(*records->GetAt(i), columns));
    }
}

void CXRPTMEM::WriteRegistryConflict(const REGHIERKEY& mergedKey, const REGCONFLICT& conflict, int indent)
{
    WriteLine(indent, KeyPathDisplayText(conflict));
    const SSTRARRAY& names = conflict.GetNames();
    for (unsigned i = 0; i < names.size(); ++i)
        WriteValue(mergedKey, *names.GetAt(i), indent + 1);
}

void CXRPTMEM::WriteValue(const REGHIERKEY& mergedKey, LPCSTR valueName, int indent)
{
    WriteLine(indent, GetValueDisplayName(valueName));
    unsigned first = 0;
    unsigned end = 0;
    FindValueRun(mergedKey, valueName, first, end);
    for (unsigned i = first; i < end; ++i) {
        const REGHIERVAL& value = *mergedKey.GetValue(i);
        STR line = RegTypeName(value.GetDataType());
        line += ",";
        line += RegValueDataText(value);
        line += ",";
        line += Quoted(PackagePathOf(value));
        WriteLine(indent + 1, line);
    }
}

STR RegTypeName(DWORD type)
{
    if (type < sizeof(REGISTRY_TYPE_NAMES) / sizeof(REGISTRY_TYPE_NAMES[0]))
        return REGISTRY_TYPE_NAMES[type];
    if (IsCounterValueType(type))
        return "REG_COUNTER";
    STR text;
    text.Format("%lu", type);
    return text;
}

STR RegValueDataText(DWORD type, const BYTE* data, DWORD length)
{
    if (!data || length == 0)
        return ARESSTR(IDS_DEFAULT_VALUE_NAME);
    if (IsStringValueType(type)) {
        const char* text = reinterpret_cast<const char*>(data);
        const int textLength = static_cast<int>(strnlen(text, length));
        if (textLength <= DATA_TEXT_LIMIT)
            return Quoted(STR(CString(text, textLength)));
        // A double-byte character is not split at the cut.
        int cut = 0;
        while (cut < DATA_TEXT_LIMIT)
            cut += IsDBCSLeadByte(BYTE(text[cut])) && cut + 1 < textLength ? 2 : 1;
        return Quoted(STR(CString(text, cut)) + "...");
    }
    STR shown;
    DWORD count = 0;
    for (; count < length && shown.GetLength() < DATA_TEXT_LIMIT; ++count) {
        char pair[4];
        wsprintfA(pair, "%02X ", data[count]);
        shown += pair;
    }
    if (count < length)
        shown += "...";
    return shown;
}

STR RegValueDataText(const REGHIERVAL& value)
{
    return RegValueDataText(value.GetDataType(), value.GetData(), value.GetDataLength());
}

STR VersionText(const VERSTRINGS& version)
{
    if (version.state != VERSTRINGS::STATE_NUMBERS || version.ms == 0xFFFFFFFF)
        return STR();
    STR text;
    text.Format("%u.%u", HIWORD(version.ms), LOWORD(version.ms));
    STR tail;
    if (LOWORD(version.ls) != 0)
        tail.Format(".%u.%u", HIWORD(version.ls), LOWORD(version.ls));
    else if (HIWORD(version.ls) != 0)
        tail.Format(".%u", HIWORD(version.ls));
    return text + tail;
}

STR KeyPathDisplayText(LPCSTR keyPath)
{
    STRARRAY parts;
    parts.SplitPath(keyPath);
    STR text;
    for (unsigned i = 0; i < parts.size(); ++i)
        text += "\\" + *parts.GetAt(i);
    return text;
}
