/*
 * Translates between the words of the script language and their token ids, and builds the text for
 * an id or a result code. One table holds the vocabulary; on first use it is turned into two
 * sorted tables, one searched by name or abbreviation and one by id. A flag separates command
 * words (1) from flow words (0), and the lookups respect it. HasPromptSwitch works apart from
 * these tables and scans a raw line.
 */
#include "script/keywords.h"

#include "foundation/arrays.h"

#include <memory>

namespace {

// Row order matters where names share an id, because the first row supplies the text for that id:
// 11 reads back as InstallPackage, though ApplyFile is accepted too. The ids need not be in order.
// The empty row ends the loop that builds the sorted tables and has to stay last.
const KEYWORDROW g_keywords[] = {
    {"EditFile", "EF", 8, 1},
    {"PlayScript", "PS", 10, 1},
    {"InstallPackage", "IP", 11, 1},
    {"ApplyFile", "AF", 11, 1},
    {"ExitScript", "ES", 12, 1},
    {"All", "", 13, 1},
    {"Once", "", 14, 1},
    {"Always", "", 15, 1},
    {"Schedule", "", 16, 1},
    {"Prompt", "", 17, 1},
    {"Registry", "", 18, 1},
    {"Files", "", 19, 1},
    {"PrintFile", "PF", 20, 1},
    {"UninstallPackage", "UP", 21, 1},
    {"UnapplyFile", "UF", 21, 1},
    {"DefineRulesFile", "DRF", 22, 1},
    {"ExitError", "EE", 23, 1},
    {"MessageError", "ME", 24, 1},
    {"TakePicture", "TP", 25, 1},
    {"Before", "", 26, 1},
    {"Hardware", "", 27, 1},
    {"NoHardware", "", 28, 1},
    {"FindChanges", "FC", 29, 1},
    {"Diagnostic", "", 30, 1},
    {"Size", "", 31, 1},
    {"DefineLogFile", "DLF", 33, 1},
    {"Set", "", 32, 1},
    {"OverwriteFiles", "OF", 34, 1},
    {"Update", "", 35, 1},
    {"ExitWhenDone", "", 36, 1},
    {"Additions", "", 37, 1},
    {"Deletions", "", 38, 1},
    {"Identification", "ID", 39, 1},
    {"InstallClient", "IC", 40, 1},
    {"Install", "", 40, 1},
    {"SystemInstall", "", 77, 1},
    {"UninstallClient", "UC", 41, 1},
    {"Uninstall", "", 41, 1},
    {"Client", "", 42, 1},
    {"ShellEx", "", 43, 1},
    {"Service", "", 44, 1},
    {"NoRollback", "", 45, 1},
    {"Protect", "", 46, 1},
    {"NoRollbackInfo", "", 47, 1},
    {"Priority", "", 48, 1},
    {"Wait", "", 49, 1},
    {"Continue", "", 50, 1},
    {"Run", "", 51, 1},
    {"Dump", "", 52, 1},
    {"ShowErrors", "", 53, 1},
    {"NoShowErrors", "", 67, 1},
    {"CreateSIF", "", 54, 1},
    {"SplitFile", "", 55, 1},
    {"ApplyPending", "", 56, 1},
    {"CommonInfo", "", 57, 1},
    {"UserInfo", "", 58, 1},
    {"CurrentUser", "", 59, 1},
    {"AllUsers", "", 60, 1},
    {"BeforePrompt", "", 61, 1},
    {"AfterPrompt", "", 62, 1},
    {"DuringPrompt", "", 63, 1},
    {"NoBeforePrompt", "", 64, 1},
    {"NoAfterPrompt", "", 65, 1},
    {"NoDuringPrompt", "", 66, 1},
    {"Switch", "", 68, 1},
    {"CreatePackage", "", 69, 1},
    {"SubscriberCommand", "", 70, 1},
    {"Subscriber", "", 71, 1},
    {"DeleteSource", "", 72, 1},
    {"System", "", 73, 1},
    {"SubscribeFile", "", 74, 1},
    {"CreateMsi", "", 75, 1},
    {"QuitClient", "QC", 76, 1},
    {"Reboot", "", 78, 1},
    {"if", "", 1, 0},
    {"else", "", 2, 0},
    {"elseif", "", 3, 0},
    {"endif", "", 4, 0},
    {"end", "", 5, 0},
    {"REM", "", 7, 0},
    {"", "", 0, 0},
};

constexpr LPCSTR PROMPT_KEYWORD = "Prompt";
constexpr UINT RESULT_TEXT_BASE = 10200;

// An entry of both sorted tables; text points into the keyword table.
struct SCRPTTOK {
    // Not a copy: the keyword table is static and outlives both sorted tables.
    LPCSTR text;
    int id;
    BYTE flag;
};

// Ignores case, so "playscript" and "PS" both find id 10, and two words that differ only in case
// would count as duplicates.
int CompareByName(const SCRPTTOK* element, const SCRPTTOK* key) { return CompareTextNoCase(element->text, key->text); }

int CompareById(const SCRPTTOK* element, const SCRPTTOK* key)
{
    return element->id < key->id ? -1 : (element->id > key->id ? 1 : 0);
}

// The two sorted tables, built from the keyword table on first use.
class SORTEDCMDTOKENS {
public:
    SORTEDCMDTOKENS() : m_byName(96, &CompareByName), m_byId(96, &CompareById)
    {
        for (const KEYWORDROW* row = g_keywords; row->keyword[0]; ++row) {
            Insert(m_byId, row->keyword, *row);
            Insert(m_byName, row->keyword, *row);
            // Many rows have no abbreviation; without this test the empty string would become a
            // searchable name.
            if (row->abbreviation[0])
                Insert(m_byName, row->abbreviation, *row);
        }
    }

    const SCRPTTOK* FindName(LPCSTR text) const
    {
        // Only text matters in this key, since CompareByName ignores the other fields; in FindId
        // the same holds for id.
        const SCRPTTOK key = {text, 0, 0};
        return m_byName.FindObject(&key, nullptr);
    }
    const SCRPTTOK* FindId(int id) const
    {
        const SCRPTTOK key = {"", id, 0};
        return m_byId.FindObject(&key, nullptr);
    }

private:
    // A text or id already in the table keeps its first row.
    static void Insert(MISARRAY<SCRPTTOK>& table, LPCSTR text, const KEYWORDROW& row)
    {
        table.InsertSorted(std::unique_ptr<SCRPTTOK>(new SCRPTTOK{text, row.id, row.flag}));
    }

    MISARRAY<SCRPTTOK> m_byName;
    MISARRAY<SCRPTTOK> m_byId;
};

const SORTEDCMDTOKENS& SortedTokens()
{
    // Built at the first call and kept until the program ends, so pointers to entries stay valid
    // for callers.
    static const SORTEDCMDTOKENS tables;
    return tables;
}

// A word of the other kind counts as unknown: "if" is in the table with flag 0, so
// LookupCommandKeyword returns TOKEN_NONE for it. Null and empty text give TOKEN_NONE as well.
int LookupKeyword(LPCSTR text, BYTE flag)
{
    if (!text || !*text)
        return TOKEN_NONE;
    const SCRPTTOK* entry = SortedTokens().FindName(text);
    return entry && entry->flag == flag ? entry->id : TOKEN_NONE;
}

bool IsWordEnd(char ch) { return ch == '\0' || IsBlankChar(ch); }

}  // namespace

const KEYWORDROW* KeywordRows() { return g_keywords; }

// The closing empty row is not counted.
int KeywordRowCount() { return static_cast<int>(sizeof(g_keywords) / sizeof(g_keywords[0])) - 1; }

int LookupCommandKeyword(LPCSTR text) { return LookupKeyword(text, 1); }

int LookupFlowKeyword(LPCSTR text) { return LookupKeyword(text, 0); }

bool KeywordEntry(int id, LPCSTR& keyword, BYTE& flag)
{
    // Both results are set before the search, so after a false return the caller finds null and 0
    // and not old values.
    keyword = nullptr;
    flag = 0;
    const SCRPTTOK* entry = id ? SortedTokens().FindId(id) : nullptr;
    if (!entry)
        return false;
    keyword = entry->text;
    flag = entry->flag;
    return true;
}

STR KeywordText(int id)
{
    LPCSTR keyword = nullptr;
    BYTE flag = 0;
    if (!KeywordEntry(id, keyword, flag))
        return STR();
    STR text(keyword);
    // Command words are written with their switch character and flow words without: id 11 gives
    // "/InstallPackage", id 1 gives "if".
    return flag ? text.PrependChar('/') : text;
}

bool IsSwitchChar(char ch) { return ch == '/' || ch == '-'; }

// Looks for Prompt as a complete switch outside quotes, in any case. "/AF x -prompt" has it;
// "/PromptX" does not, and neither does a line where the switch stands inside quotes.
bool HasPromptSwitch(LPCSTR line)
{
    if (!line)
        return false;
    const int keywordLength = lstrlenA(PROMPT_KEYWORD);
    bool quoted = false;
    // CharNextA moves by whole characters, so in a double-byte code page a trail byte is not
    // examined as a character of its own.
    for (LPCSTR p = line; *p; p = CharNextA(p)) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        // The start of the line is tested first, because p[-1] would lie before the text there. A
        // closing quote also begins a new word, so a switch may follow it without a blank.
        const bool wordStart = p == line || IsBlankChar(p[-1]) || p[-1] == '"';
        if (quoted || !wordStart || !IsSwitchChar(*p))
            continue;
        // The length test keeps the index inside the text or on its terminator. Prompt has 6
        // letters, so p[7] must be a blank or the end of the line.
        if (lstrlenA(p + 1) < keywordLength || !IsWordEnd(p[1 + keywordLength]))
            continue;
        // The cut is made on a copy, so the line itself stays unchanged: "/prompt x" gives "prompt
        // x", then "prompt".
        STR keyword(p + 1);
        if (CompareTextNoCase(keyword.KeepLeft(keywordLength), PROMPT_KEYWORD) == 0)
            return true;
    }
    return false;
}

// Result texts are string resources numbered from the base upwards, so code 5 is found at 10205; a
// new result code needs its string at the matching number.
UINT ResultTextId(int code) { return RESULT_TEXT_BASE + code; }

ARESSTR ResultText(int code) { return ARESSTR(ResultTextId(code)); }
