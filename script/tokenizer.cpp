#include "script/tokenizer.h"

#include "foundation/foldervars.h"

namespace {

// White space that trimming removes from a word's ends.
bool IsSpaceByte(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

bool HasNonSpace(const STR& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (!IsSpaceByte(text[i]))
            return true;
    return false;
}

// The words of one line as the scan collects them, each with the origin of
// its first character that trimming keeps.
class WORDSPLITTER {
public:
    WORDSPLITTER(STRARRAY& words, std::vector<bool>& valueLed) : m_words(words), m_valueLed(valueLed) {}

    bool IsQuoted() const { return m_quoted; }

    // A quote toggles the state; the closing one ends the word, even an empty one.
    void Quote()
    {
        m_quoted = !m_quoted;
        if (!m_quoted) {
            m_open = true;
            End();
        }
    }
    void Blank(char ch)
    {
        if (m_quoted)
            Append(ch, false);
        else
            End();
    }
    void Append(char ch, bool fromValue)
    {
        m_open = true;
        if (!m_leadKnown && !IsSpaceByte(ch)) {
            m_leadKnown = true;
            m_wordValueLed = fromValue;
        }
        m_word += ch;
    }
    void AppendValue(const STR& value)
    {
        if (value.IsEmpty())
            return;
        m_open = true;
        if (!m_leadKnown && HasNonSpace(value)) {
            m_leadKnown = true;
            m_wordValueLed = true;
        }
        m_word += value;
    }
    void End()
    {
        if (!m_open)
            return;
        m_words.Add(m_word);
        m_valueLed.push_back(m_wordValueLed);
        m_word.Empty();
        m_open = m_leadKnown = m_wordValueLed = false;
    }

private:
    STRARRAY& m_words;
    std::vector<bool>& m_valueLed;
    STR m_word;
    bool m_open = false;
    bool m_leadKnown = false;
    bool m_wordValueLed = false;
    bool m_quoted = false;
};

// The value of the variable written as text ("%NAME%"); false when no
// variable of that name is known (the text comes back unchanged).
bool VariableValue(const STR& text, STR& value)
{
    value = text;
    ExpandPathVariables(value, true);
    return strcmp(value, text) != 0;
}

// The "%" at position i: "%%" gives a literal "%", a known variable its
// value, an unknown one outside quotes an empty quoted word. An unpaired "%"
// makes the line malformed and is then taken as it stands. The position
// after what was taken.
int TakePercent(const STR& text, int i, WORDSPLITTER& splitter, bool& wellFormed)
{
    const int close = text.Find('%', i + 1);
    if (close < 0) {
        wellFormed = false;
        return i;
    }
    STR value;
    if (close == i + 1)
        splitter.Append('%', false);
    else if (VariableValue(text.Mid(i, close - i + 1), value))
        splitter.AppendValue(value);
    else if (!splitter.IsQuoted()) {
        splitter.Quote();
        splitter.Quote();
    }
    return close + 1;
}

}  // namespace

bool TokenizeLine(LPCSTR line, STRARRAY& words, std::vector<bool>* valueLed)
{
    words.RemoveAll(DELETE_IF_OWNED);
    std::vector<bool> led;
    WORDSPLITTER splitter(words, led);
    bool wellFormed = true;
    const STR text(line ? line : "");
    const int length = text.GetLength();
    int i = 0;
    while (i < length) {
        const char ch = text[i];
        if (ch == '%' && wellFormed) {
            i = TakePercent(text, i, splitter, wellFormed);
            continue;
        }
        if (ch == '"')
            splitter.Quote();
        else if (ch == ' ' || ch == '\t')
            splitter.Blank(ch);
        else if (IsDBCSLeadByte(static_cast<BYTE>(ch)) && i + 1 < length) {
            splitter.Append(ch, false);
            splitter.Append(text[++i], false);
        } else
            splitter.Append(ch, false);
        ++i;
    }
    const bool closed = !splitter.IsQuoted();
    splitter.End();
    const bool result = wellFormed && closed;
    if (result)
        for (int w = 0; w < static_cast<int>(words.size()); ++w)
            words.GetAt(w)->Trim();
    if (valueLed)
        *valueLed = led;
    return result;
}
