/*
 * Carries a number between a dialog's edit and a handler's working value. Load adds the offset and
 * formats the sum. Validate goes the other way: it isolates one token, normalizes its sign,
 * converts it, checks the limits and takes the offset off. The working value is written only when
 * all of these steps pass, so a refused entry leaves it as it was.
 */
#include "gui/numhandler.h"

#include "foundation/resstr.h"
#include "gui/dlgcontrols.h"
#include "gui/resids.h"
#include "mfc/afxwin.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mbctype.h>

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The single token of text between blanks; false for none or several.
bool SingleToken(LPCSTR text, STR& token)
{
    while (IsBlank(*text))
        ++text;
    LPCSTR end = text;
    while (*end && !IsBlank(*end))
        ++end;
    LPCSTR rest = end;
    while (IsBlank(*rest))
        ++rest;
    // " 12 " gives "12"; "12 5" leaves rest on the 5 and is refused, as is a text of blanks only.
    if (end == text || *rest)
        return false;
    token = STR(text, 0, static_cast<int>(end - text));
    return true;
}

// The first character of a locale text, or 0 when it is empty or equals plain.
char LocaleSign(LPCSTR sign, char plain)
{
    // A sign that already equals the plain one counts as none, since there is nothing to replace.
    return sign && sign[0] && !(sign[0] == plain && !sign[1]) ? sign[0] : 0;
}

// Whole text parsed by strtol/strtod: something consumed, nothing left, no range error.
bool ConsumedWhole(LPCSTR text, LPCSTR end) { return end != text && *end == '\0' && errno != ERANGE; }

} // namespace

bool NUMTEXT::TakeNumber(LPCSTR text, STR& number)
{
    if (!SingleToken(text, number))
        return false;
    const lconv* locale = localeconv();
    const char decimalPoint = locale->decimal_point[0] ? locale->decimal_point[0] : '-';
    const char negative = LocaleSign(locale->negative_sign, '-');
    const char positive = LocaleSign(locale->positive_sign, '+');
    if (negative && number[0] == negative)
        number.SetAt(0, '-');
    else if (positive && number[0] == positive)
        number.SetAt(0, '+');
    // A sign is skipped only when something follows it, so a lone "+" stays in the loop and is
    // refused there.
    int index = (number[0] == '-' || number[0] == '+') && number.GetLength() > 1 ? 1 : 0;
    for (; index < number.GetLength(); ++index) {
        const unsigned char ch = static_cast<unsigned char>(number[index]);
        // Exponents, hex forms and words such as "inf", which strtod would accept, stop here.
        // Misplaced points do not: "1.2.3" passes and is refused by the converter, which stops at
        // the second point.
        if (_ismbblead(ch) || !(isdigit(ch) || ch == static_cast<unsigned char>(decimalPoint)))
            return false;
    }
    return true;
}

bool ConvertToLong(LPCSTR text, long& value)
{
    char* end = nullptr;
    // strtol does not reset errno on success, so an ERANGE left from an earlier call would make a
    // good number fail.
    errno = 0;
    value = strtol(text, &end, 10);
    return ConsumedWhole(text, end);
}

bool ConvertToInt(LPCSTR text, int& value)
{
    long wide = 0;
    if (!ConvertToLong(text, wide) || wide < INT_MIN || wide > INT_MAX)
        return false;
    value = static_cast<int>(wide);
    return true;
}

bool ConvertToFloat(LPCSTR text, float& value)
{
    char* end = nullptr;
    errno = 0;
    const double wide = strtod(text, &end);
    // The range is checked on the double, before narrowing: a 1 followed by 39 zeros is finite as
    // a double but exceeds FLT_MAX.
    if (!ConsumedWhole(text, end) || !std::isfinite(wide) || std::fabs(wide) > FLT_MAX)
        return false;
    value = static_cast<float>(wide);
    return true;
}

namespace {

// The number minus the offset, refused when it leaves the kind's range.
template <class T>
bool SubtractOffset(T number, T offset, T& value)
{
    // The 64-bit difference keeps the true result: the int -2147483648 minus 1 gives -2147483649,
    // which is then refused instead of overflowing.
    const long long difference = static_cast<long long>(number) - offset;
    if (difference < std::numeric_limits<T>::min() || difference > std::numeric_limits<T>::max())
        return false;
    value = static_cast<T>(difference);
    return true;
}

bool SubtractOffset(float number, float offset, float& value)
{
    value = number - offset;
    return std::isfinite(value);
}

// The value plus the offset as the edit shows it, held within the kind's range.
template <class T>
T Shown(T value, T offset)
{
    // A double holds the sum of two 32-bit integers exactly, so int 2147483647 with offset 1 is
    // shown as 2147483647, not wrapped.
    const double sum = static_cast<double>(value) + static_cast<double>(offset);
    const double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
    const double highest = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(sum < lowest ? lowest : sum > highest ? highest : sum);
}

// printf takes a float as a double.
double FormatArgument(float value) { return value; }
int FormatArgument(int value) { return value; }
long FormatArgument(long value) { return value; }

} // namespace

template <class T>
STR NUMHANDLER<T>::Format(T value) const
{
    STR text;
    text.Format(m_format, FormatArgument(value));
    return text;
}

template <class T>
void NUMHANDLER<T>::Load(CWnd& dialog)
{
    SetDialogControlText(dialog, this->m_controlId, Format(Shown(this->m_value, m_offset)));
    SendDlgItemMessageA(dialog.m_hWnd, this->m_controlId, EM_LIMITTEXT, 20, 0);
}

template <class T>
bool NUMHANDLER<T>::Validate(CWnd& dialog)
{
    STR text;
    STR number;
    T typed = T();
    T value = T();
    GetDialogControlText(dialog, this->m_controlId, text);
    // The order matters: typed holds a usable number only after the converter succeeds. The limits
    // apply to the number as typed, before the offset goes: with limits 1 to 10 and offset 1,
    // typing 10 stores 9.
    if (NUMTEXT::TakeNumber(text, number) && m_converter(number, typed) && !(typed < m_minimum) &&
        !(m_maximum < typed) && SubtractOffset(typed, m_offset, value)) {
        this->m_value = value;
        return true;
    }
    // The limits are formatted without the offset because they are already in the terms the user
    // types.
    const STR low = Format(m_minimum);
    const STR high = Format(m_maximum);
    WarnDialogUser(dialog, FormatResStr(IDS_ACCEPTED_VALUES, static_cast<LPCSTR>(low), static_cast<LPCSTR>(high)));
    FocusDialogControl(dialog, this->m_controlId);
    return false;
}

// The header declares these instantiations extern, so their member code has to be generated here,
// where the definitions are visible.
template class NUMHANDLER<int>;
template class NUMHANDLER<long>;
template class NUMHANDLER<float>;

INTHANDLER::INTHANDLER(int controlId, int* bound, int minimum, int maximum, int offset)
    : NUMHANDLER<int>(controlId, bound, "%d", minimum, maximum, offset, &ConvertToInt)
{
}

LONGHANDLER::LONGHANDLER(int controlId, long* bound, long minimum, long maximum, long offset)
    : NUMHANDLER<long>(controlId, bound, "%ld", minimum, maximum, offset, &ConvertToLong)
{
}

FLOATHANDLER::FLOATHANDLER(int controlId, float* bound, float minimum, float maximum, float offset)
    : NUMHANDLER<float>(controlId, bound, "%1.2f", minimum, maximum, offset, &ConvertToFloat)
{
}
