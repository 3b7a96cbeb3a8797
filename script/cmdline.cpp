/*
 * Turns a line of text into components in three stages: splitting it into words, grouping the
 * words, and checking the result if asked. A switch word starts a new component unless the current
 * one claims it; other words become arguments of the current component. A plain word at the start
 * is a flow keyword in a script, or else a file to apply. A failing stage leaves the components
 * built so far in the list, so IsParsed must be consulted before running anything.
 */
#include "script/cmdline.h"

#include "script/cmdtable.h"
#include "script/flowline.h"
#include "script/keywords.h"
#include "script/tokenizer.h"

namespace {

// A switch word: begins with "/" or "-", is not the number "-1", and its
// first character is the script's own text, not a variable's value.
bool IsSwitchWord(const STR& word, bool valueLed)
{
    // "-1" has to stay an argument because the Size option takes it as its value for no limit.
    return !valueLed && !word.IsEmpty() && IsSwitchChar(word[0]) && word != "-1";
}

bool IsCommentLine(const CMDLINE& line)
{
    const CMDCOMP* main = line.GetMain();
    return main && (main->GetId() == TOKEN_BLANK || main->GetId() == TOKEN_REM);
}

}  // namespace

CMDLINE::CMDLINE(LPCSTR line, bool scriptMode, bool check) { m_parsed = ParseCommandLine(line, scriptMode, check); }

bool CMDLINE::ParseCommandLine(LPCSTR line, bool scriptMode, bool check)
{
    STRARRAY words;
    std::vector<bool> valueLed;
    if (!TokenizeLine(line, words, &valueLed))
        return false;
    if (!BuildComponents(words, valueLed, scriptMode))
        return false;
    return !check || CheckComponents();
}

bool CMDLINE::BuildComponents(const STRARRAY& words, const std::vector<bool>& valueLed, bool scriptMode)
{
    const int count = static_cast<int>(words.size());
    CMDCOMP* current = nullptr;
    // Once the main component is a comment, the remaining words are dropped and cannot fail the
    // line.
    for (int i = 0; i < count && !IsCommentLine(*this);) {
        const STR& word = *words.GetAt(i++);
        if (IsSwitchWord(word, valueLed[i - 1])) {
            STR keyword = word.Mid(1);
            // A lone "/" takes the next word as its keyword, so "/ Priority" reads like
            // "/Priority".
            const bool keywordFollows = keyword.IsEmpty() && i < count;
            if (keywordFollows)
                keyword = *words.GetAt(i++);
            const int id = LookupCommandKeyword(keyword);
            if (!current || current->EndsAtSwitch(id)) {
                std::unique_ptr<CMDCOMP> component = MakeCommandComponent(id);
                if (!component)
                    return false;
                current = component.get();
                Add(std::move(component));
                continue;
            }
            // The current component claims the switch, so the word borrowed as keyword is handed
            // back: "/" becomes an argument and the next round reads the keyword as a word of its
            // own.
            if (keywordFollows)
                --i;
        }
        if (current) {
            current->Add(word);
            continue;
        }
        if (word.IsEmpty())
            return false;
        // The tests of flowId below rely on TOKEN_NONE being zero.
        const int flowId = scriptMode ? LookupFlowKeyword(word) : TOKEN_NONE;
        std::unique_ptr<CMDCOMP> component =
            flowId ? std::unique_ptr<CMDCOMP>(new CX_SCRLINE(flowId)) : MakeCommandComponent(TOKEN_APPLYFILE);
        if (!flowId)
            component->Add(word);
        current = component.get();
        Add(std::move(component));
    }
    if (empty())
        Add(scriptMode ? std::unique_ptr<CMDCOMP>(new CX_BLANK()) : std::unique_ptr<CMDCOMP>(new CX_GUI()));
    return true;
}

bool CMDLINE::CheckComponents()
{
    // Arguments are checked first because AcceptOption may read values that CheckArguments
    // converts. The list has a first component here, since BuildComponents adds one even for an
    // empty line.
    for (int i = 0; i < static_cast<int>(size()); ++i)
        if (!GetAt(i)->CheckArguments())
            return false;
    CMDCOMP& main = *GetAt(0);
    for (int i = 1; i < static_cast<int>(size()); ++i)
        if (!main.AcceptOption(*GetAt(i)))
            return false;
    return true;
}
