#include "foundation/foldervars.h"

#include "foundation/pathtext.h"
#include "foundation/progvars.h"
#include "foundation/knownfolders.h"
#include "foundation/sysfolders.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const char SYSTEM_VARIABLE[] = "%WINSYSDIR%";
const char WINDOWS_VARIABLE[] = "%WINDIR%";
// Names a path may begin with besides the twenty folders.
const LPCSTR PATH_START_NAMES[] = {"WINSYSDIR", "WINDIR", "systemroot"};

STR FolderVariable(int index)
{
    STR variable("%");
    variable += GetSpecialFolderName(index);
    variable += "%";
    return variable;
}

// A text whose folder paths are being replaced by variables. It remembers
// which characters are variables it put in and never searches them again, so
// a folder whose text occurs inside a variable's name ("Start" in
// "%Start Menu%") cannot make the replacing run forever.
class VARIABLETEXT {
public:
    explicit VARIABLETEXT(STR& text) : m_text(text), m_inserted(static_cast<size_t>(text.GetLength()), false) {}

    // Replaces folder wherever it ends at a path boundary and holds no
    // inserted character.
    void Replace(const STR& folder, LPCSTR variable)
    {
        const int length = folder.GetLength();
        if (length == 0)
            return;
        const int variableLength = static_cast<int>(strlen(variable));
        int pos = m_text.Find(folder, false, false, 0, length);
        while (pos >= 0) {
            if (EndsAtBoundary(pos + length) && !HoldsInserted(pos, length)) {
                m_text.ReplaceAt(pos, length, variable);
                MarkInserted(pos, length, variableLength);
                pos += variableLength;
            } else {
                pos += AfxCharSize(m_text, pos);
            }
            pos = m_text.Find(folder, false, false, pos, length);
        }
    }

private:
    // The end of the text, a blank and every character that no short file
    // name holds (a backslash, a dot, a semicolon...) end a path; a letter
    // goes on with its name ("C:\WINDOWSX" is not in "C:\WINDOWS").
    bool EndsAtBoundary(int end) const
    {
        return end >= m_text.GetLength() || !IsShortNameChar(m_text.GetAt(end));
    }

    bool HoldsInserted(int pos, int length) const
    {
        const auto first = m_inserted.begin() + pos;
        return std::find(first, first + length, true) != first + length;
    }

    void MarkInserted(int pos, int removed, int added)
    {
        const auto first = m_inserted.begin() + pos;
        m_inserted.erase(first, first + removed);
        m_inserted.insert(m_inserted.begin() + pos, static_cast<size_t>(added), true);
    }

    STR& m_text;
    std::vector<bool> m_inserted;
};

// The twenty indices, longest path first; equal lengths keep index order.
std::vector<int> LongestFirst(const STRARRAY& folders)
{
    std::vector<int> order(SPECIALFOLDER_COUNT);
    for (int index = 0; index < SPECIALFOLDER_COUNT; ++index)
        order[static_cast<size_t>(index)] = index;
    std::stable_sort(order.begin(), order.end(), [&folders](int a, int b) {
        return folders.GetAt(static_cast<unsigned>(a))->GetLength() >
               folders.GetAt(static_cast<unsigned>(b))->GetLength();
    });
    return order;
}

bool IsPathStartName(const STR& name, const SSTRARRAY* variableNames)
{
    for (LPCSTR known : PATH_START_NAMES) {
        if (name.CompareNoCase(known) == 0)
            return true;
    }
    if (variableNames && variableNames->FindObject(&name, nullptr))
        return true;
    for (int index = 0; index < SPECIALFOLDER_COUNT; ++index) {
        if (name.CompareNoCase(GetSpecialFolderName(index)) == 0)
            return true;
    }
    return false;
}

// Where a path found in a text begins, and the first character after its
// start ("%NAME%", "\\server" or "X:\") that the common rules take.
struct PATHSTART {
    int start;
    int rest;
};

// At "%": a known variable not followed by a drive.
bool MatchVariableStart(LPCSTR text, int pos, const SSTRARRAY* variableNames, PATHSTART& found)
{
    LPCSTR close = strchr(text + pos + 1, '%');
    if (!close || close == text + pos + 1)
        return false;
    const int closeIndex = static_cast<int>(close - text);
    const STR name(text, pos + 1, closeIndex - pos - 1);
    if (!IsPathStartName(name, variableNames) || HasDriveLetter(close + 1))
        return false;
    found = {pos, closeIndex + 1};
    return true;
}

// At "\\": a server name of blanks and short-name characters, holding at
// least one of the latter; its trailing blanks are left to the common rules.
bool MatchUncStart(LPCSTR text, int pos, PATHSTART& found)
{
    int serverEnd = pos + 2;
    for (int i = pos + 2; text[i] && (IsBlankChar(text[i]) || IsShortNameChar(text[i]));
         i += AfxCharSize(text, i)) {
        if (!IsBlankChar(text[i]))
            serverEnd = i + AfxCharSize(text, i);
    }
    if (serverEnd == pos + 2)
        return false;
    found = {pos, serverEnd};
    return true;
}

bool IsTakenChar(char ch, bool strict)
{
    if (ch == '\\')
        return true;
    return strict ? ch == '.' || IsShortNameChar(ch) : IsFileNameChar(ch);
}

// The end of the path whose common part begins at from (the character before
// from belongs to the path's start), before trailing characters are dropped.
int TakePathChars(LPCSTR text, int from, bool strict, std::vector<int>& charStarts)
{
    char previous = text[from - 1];
    int pos = from;
    while (text[pos]) {
        const char ch = text[pos];
        if (ch == ':') {
            // The letter before the colon begins the next path.
            if (!charStarts.empty()) {
                pos = charStarts.back();
                charStarts.pop_back();
            }
            break;
        }
        if (!IsTakenChar(ch, strict))
            break;
        if (ch == '\\' && (previous == '\\' || IsBlankChar(previous)))
            break;
        if (IsBlankChar(ch) && previous == '\\')
            break;
        if (ch == '%' && !IsShortNameChar(previous))
            break;
        charStarts.push_back(pos);
        previous = ch;
        pos += AfxCharSize(text, pos);
    }
    return pos;
}

// The path from found.start: the common rules, then trailing characters no
// short name holds dropped, never into the path's start.
STR TakePath(LPCSTR text, const PATHSTART& found, bool strict)
{
    std::vector<int> charStarts;
    int end = TakePathChars(text, found.rest, strict, charStarts);
    while (!charStarts.empty() && !IsShortNameChar(text[charStarts.back()])) {
        end = charStarts.back();
        charStarts.pop_back();
    }
    return STR(text, found.start, end - found.start);
}

std::unique_ptr<STR> IfChanged(const STR& changed, LPCSTR original)
{
    if (changed.CompareNoCase(original) == 0)
        return nullptr;
    return std::make_unique<STR>(changed);
}

}  // namespace

void PathToVariables(STR& text, const STRARRAY& specialFolders, const STR& systemFolder,
                     const STR& windowsFolder)
{
    VARIABLETEXT variables(text);
    if (specialFolders.size() >= SPECIALFOLDER_COUNT) {
        for (int index : LongestFirst(specialFolders))
            variables.Replace(*specialFolders.GetAt(static_cast<unsigned>(index)), FolderVariable(index));
    }
    variables.Replace(systemFolder, SYSTEM_VARIABLE);
    variables.Replace(windowsFolder, WINDOWS_VARIABLE);
}

void PathToVariables(STR& text)
{
    STRARRAY folders;
    for (int index = 0; index < SPECIALFOLDER_COUNT; ++index)
        folders.Add(GetSpecialFolderPath(index));
    PathToVariables(text, folders, GetSystemFolder(), GetWindowsFolder());
}

void ExpandPathVariables(STR& text, bool expandEnvironment)
{
    for (int index = 0; index < SPECIALFOLDER_COUNT; ++index)
        text.ReplaceAll(FolderVariable(index), GetSpecialFolderPath(index));
    text.ReplaceAll(SYSTEM_VARIABLE, GetSystemFolder());
    text.ReplaceAll(WINDOWS_VARIABLE, GetWindowsFolder());
    if (expandEnvironment)
        text.ExpandVariables(GetBuiltinVariable);
}

std::unique_ptr<STR> PathToVariableForm(LPCSTR text)
{
    if (!text || strlen(text) < 3 || !strchr(text, ':'))
        return nullptr;
    STR changed(text);
    PathToVariables(changed);
    return IfChanged(changed, text);
}

std::unique_ptr<STR> ExpandVariableForm(LPCSTR text, bool expandEnvironment, bool systemFolderOnly)
{
    if (!text || strlen(text) <= 2 || !strchr(text, '%'))
        return nullptr;
    STR changed(text);
    if (systemFolderOnly)
        changed.ReplaceAll(SYSTEM_VARIABLE, GetSystemFolder());
    else
        ExpandPathVariables(changed, expandEnvironment);
    return IfChanged(changed, text);
}

bool FindNextPathInText(LPCSTR text, int& position, STR& path, int& start,
                        const SSTRARRAY* variableNames, bool strict)
{
    if (!text)
        return false;
    const int length = static_cast<int>(strlen(text));
    // The starts of the two characters before pos, so that a drive letter is
    // never the trail byte of a double-byte character.
    int previous = -1;
    int beforePrevious = -1;
    for (int pos = std::max(position, 0); pos < length; pos += AfxCharSize(text, pos)) {
        PATHSTART found{};
        bool matched = false;
        if (text[pos] == '%')
            matched = MatchVariableStart(text, pos, variableNames, found);
        else if (text[pos] == '\\' && text[pos + 1] == '\\')
            matched = MatchUncStart(text, pos, found);
        else if (text[pos] == '\\' && beforePrevious >= 0 && HasDriveLetter(text + beforePrevious)) {
            found = {beforePrevious, pos + 1};
            matched = true;
        }
        if (matched) {
            path = TakePath(text, found, strict);
            start = found.start;
            position = start + path.GetLength();
            return true;
        }
        beforePrevious = previous;
        previous = pos;
    }
    position = std::max(position, length);
    return false;
}
