/*
 * Turns system names, UUIDs, numbers, dates and times into ANSI text through Windows calls.
 * Numbers take two steps: they are printed plainly with "." as the decimal point, then handed to a
 * locale call that rounds and groups them; if that call fails, the plain text stays. NUMBERSTR
 * builds a format for the locale it is given, while FormatNumber, and through it FormatByteCount
 * and FormatSizeInKB, share one format made on first use.
 */
#include "foundation/valuestr.h"

#include "foundation/resids.h"
#include "foundation/resstr.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int LOCALE_BUFFER = 128;

std::string ReadLocaleText(LCID locale, LCTYPE type)
{
    // With no buffer the call returns the size needed, terminator included, so the filled buffer
    // can be read as a C string.
    const int size = GetLocaleInfoA(locale, type, nullptr, 0);
    if (size <= 0)
        return std::string();
    std::vector<char> buffer(size);
    if (GetLocaleInfoA(locale, type, buffer.data(), size) <= 0)
        return std::string();
    return buffer.data();
}

UINT ReadLocaleNumber(LCID locale, LCTYPE type, UINT fallback)
{
    const std::string text = ReadLocaleText(locale, type);
    return text.empty() ? fallback : static_cast<UINT>(atoi(text.c_str()));
}

// "3;0" groups by three, "3;2;0" by three and then by two.
UINT ReadGrouping(LCID locale)
{
    const std::string text = ReadLocaleText(locale, LOCALE_SGROUPING);
    if (text.empty())
        return 3;
    // atoi stops at the semicolon, so "3;0" gives 3. "3;2;0" has '2' at index 2 and falls through
    // to 32, the NUMBERFMT code for three and then two.
    if (text.size() >= 3 && text[2] == '0')
        return static_cast<UINT>(atoi(text.c_str()));
    return 32;
}

// A locale's number format as GetNumberFormatA takes it, with its own copies
// of the separators.
class LOCALENUMBERFORMAT {
public:
    LOCALENUMBERFORMAT(LCID locale, UINT defaultLeadingZero, size_t maxSeparator)
        : m_locale(locale),
          m_decimal(ReadLocaleText(locale, LOCALE_SDECIMAL).substr(0, maxSeparator)),
          m_thousand(ReadLocaleText(locale, LOCALE_STHOUSAND).substr(0, maxSeparator))
    {
        m_format.LeadingZero = ReadLocaleNumber(locale, LOCALE_ILZERO, defaultLeadingZero);
        m_format.Grouping = ReadGrouping(locale);
        m_format.NegativeOrder = ReadLocaleNumber(locale, LOCALE_INEGNUMBER, 1);
        // The format points into this object's own strings, so they must live unchanged as long as
        // it is used; a copied object would still point into the original's.
        m_format.lpDecimalSep = &m_decimal[0];
        m_format.lpThousandSep = &m_thousand[0];
    }

    // Reformats a plain number; false when the locale call fails.
    bool Apply(LPCSTR printed, int decimals, STR& out)
    {
        // Set anew on each call, because the program-wide format serves callers that want
        // different decimals.
        m_format.NumDigits = decimals < 0 ? 0 : static_cast<UINT>(decimals);
        char buffer[LOCALE_BUFFER];
        // A result too long for buffer makes the call return 0, and out then keeps its text.
        if (GetNumberFormatA(m_locale, 0, printed, decimals < 0 ? nullptr : &m_format, buffer, LOCALE_BUFFER) <= 0)
            return false;
        out = buffer;
        return true;
    }

private:
    LCID m_locale;
    std::string m_decimal;
    std::string m_thousand;
    NUMBERFMTA m_format{};
};

// The program-wide format, built from the thread locale on first use.
LOCALENUMBERFORMAT& ProgramNumberFormat()
{
    // Built once: a later change of the thread locale does not alter it. Separators are cut to
    // four bytes.
    static LOCALENUMBERFORMAT format(GetThreadLocale(), 1, 4);
    return format;
}

// The locale calls read numbers in the C format, so a number is printed with
// "." whatever run-time locale the program has set.
STR PrintInCLocale(LPCSTR format, double value)
{
    STR text;
    text.Format(format, value);
    const char point = *localeconv()->decimal_point;
    // printf does not group digits, so this character can only be the decimal point: with a comma
    // locale, 1.5 prints as "1,50000" and becomes "1.50000".
    if (point != '.')
        text.Replace(point, '.');
    return text;
}

// Prints at least one digit more than wanted, so the locale call has a digit to round on: five up
// to decimals 4, and for decimals 6 the built format is "%1.7f".
STR PrintDouble(double value, int decimals)
{
    if (decimals <= 4)
        return PrintInCLocale("%1.5f", value);
    STR format;
    format.Format("%%1.%df", decimals + 1);
    return PrintInCLocale(format, value);
}

bool FileTimeToSystem(const FILETIME& time, SYSTEMTIME& out) { return FileTimeToSystemTime(&time, &out) != FALSE; }

// The formats are made on first use, not when the module loads: a DLL that
// carries this file runs none of its code until an export is called.
const STR& ByteCountFormat(bool parenthesised)
{
    static LAZYRESSTR byteCount(IDS_BYTE_COUNT);
    static LAZYRESSTR byteCountParenthesised(IDS_BYTE_COUNT_PARENTHESISED);
    return parenthesised ? byteCountParenthesised.Get() : byteCount.Get();
}

const STR& SizeInKBFormat()
{
    static LAZYRESSTR sizeInKB(IDS_SIZE_IN_KB);
    return sizeInKB.Get();
}

} // namespace

ENVVAR::ENVVAR(LPCSTR name, ENVRESOLVER resolver) : STR(EnvironmentValue(name, resolver)) {}

USERNAME::USERNAME(bool defaultWhenEmpty)
{
    DWORD size = 32;
    // When 32 characters are too few, the failed call stores the size needed in size, and the
    // second GetBuffer asks for that many.
    if (!GetUserNameA(GetBuffer(static_cast<int>(size)), &size) &&
        !(GetLastError() == ERROR_INSUFFICIENT_BUFFER && GetUserNameA(GetBuffer(static_cast<int>(size)), &size)))
        size = 0;
    // On success size counts the terminator: a name of 5 characters gives 6 and is released at 5.
    // The test keeps a failure's 0 from becoming -1.
    ReleaseBuffer(size > 0 ? static_cast<int>(size) - 1 : 0);
    if (IsEmpty() && defaultWhenEmpty)
        SetText(".default");
}

COMPUTERNAME::COMPUTERNAME()
{
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameA(GetBuffer(static_cast<int>(size)), &size))
        size = 0;
    // Unlike GetUserNameA, this call returns a length without the terminator, so nothing is
    // subtracted.
    ReleaseBuffer(static_cast<int>(size));
}

UUIDSTRING::UUIDSTRING(const UUID& uuid, bool withBraces)
{
    RPC_CSTR text = nullptr;
    if (UuidToStringA(const_cast<UUID*>(&uuid), &text) != RPC_S_OK || !text)
        return;
    SetText(reinterpret_cast<LPCSTR>(text));
    // The RPC run-time allocated this string, so it must be released with its own call.
    RpcStringFreeA(&text);
    if (withBraces) {
        PrependChar('{');
        *this += '}';
    }
    MakeUpper();
}

NUMBERSTR::NUMBERSTR(double value, int decimals, LCID locale)
{
    FormatForLocale(PrintDouble(value, decimals), decimals, locale);
}

NUMBERSTR::NUMBERSTR(int value, int decimals, LCID locale) { FormatForLocale(STR(value), decimals, locale); }

void NUMBERSTR::FormatForLocale(LPCSTR printed, int decimals, LCID locale)
{
    // Stored first, because a failed Apply leaves the string as it is.
    SetText(printed);
    LOCALENUMBERFORMAT(locale, 0, std::string::npos).Apply(printed, decimals, *this);
}

CURRENCYSTR::CURRENCYSTR(double value, LCID locale) { FormatForLocale(PrintInCLocale("%1.5f", value), locale); }

CURRENCYSTR::CURRENCYSTR(int value, LCID locale) { FormatForLocale(STR(value), locale); }

void CURRENCYSTR::FormatForLocale(LPCSTR printed, LCID locale)
{
    SetText(printed);
    char buffer[LOCALE_BUFFER];
    if (GetCurrencyFormatA(locale, 0, printed, nullptr, buffer, LOCALE_BUFFER) > 0)
        SetText(buffer);
}

DATESTR::DATESTR(const FILETIME& time, bool longForm, LCID locale)
{
    SYSTEMTIME system;
    if (FileTimeToSystem(time, system))
        *this = DATESTR(system, longForm, locale);
}

DATESTR::DATESTR(const SYSTEMTIME& time, bool longForm, LCID locale)
{
    char buffer[LOCALE_BUFFER];
    if (GetDateFormatA(locale, longForm ? DATE_LONGDATE : DATE_SHORTDATE, &time, nullptr, buffer, LOCALE_BUFFER) > 0)
        SetText(buffer);
}

TIMESTR::TIMESTR(const FILETIME& time, bool force24Hour, LCID locale)
{
    SYSTEMTIME system;
    if (FileTimeToSystem(time, system))
        *this = TIMESTR(system, force24Hour, locale);
}

TIMESTR::TIMESTR(const SYSTEMTIME& time, bool force24Hour, LCID locale)
{
    char buffer[LOCALE_BUFFER];
    if (GetTimeFormatA(locale, force24Hour ? TIME_FORCE24HOURFORMAT : 0, &time, nullptr, buffer, LOCALE_BUFFER) > 0)
        SetText(buffer);
}

STR& FormatNumber(STR& text, int decimals)
{
    STR formatted;
    if (ProgramNumberFormat().Apply(text, decimals, formatted))
        text = formatted;
    return text;
}

void FormatByteCount(double bytes, STR& out, bool parenthesised)
{
    STR number = PrintInCLocale("%-.0lf", bytes);
    FormatNumber(number, 0);
    out.Format(ByteCountFormat(parenthesised), static_cast<LPCSTR>(number));
}

void FormatSizeInKB(double bytes, STR& out)
{
    // ceil must come before printing, since "%1.0f" alone rounds to the nearest: 1100 bytes are
    // about 1.07 and would show as 1 instead of 2.
    STR number = PrintInCLocale("%1.0f", ceil(bytes / 1024));
    FormatNumber(number, 0);
    // The grouped number goes in as text, so the resource format needs a string placeholder, not a
    // numeric one.
    out.Format(SizeInKBFormat(), static_cast<LPCSTR>(number));
}
