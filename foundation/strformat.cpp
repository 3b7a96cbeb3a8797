// The positional template formatter. Placeholders name their argument by a
// digit, "0" to "9", and the arguments follow in that order:
//   "%s0" or "%0"   C text ("<NULL>" for null)
//   "%c0"           character passed as int ("<NULL>" for NUL)
//   "%d0"           int, as a number without decimals
//   "%f0", "%#f0"   double, with the locale's own decimals; "%#2f0": 2 decimals
//   "%$0", "%#$0"   double, or with "#" int, as currency
//   "%T0", "%t0"    time of a FILETIME* or SYSTEMTIME*; "#" forces 24 hours
//   "%Y0", "%y0"    date of a FILETIME* or SYSTEMTIME*; "#" the long form
// "%%" stands for "%". Only the first valid placeholder of each index is
// replaced, and the first index without one ends the walk.
#include "foundation/str.h"

#include "foundation/valuestr.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

const char PERCENT_MARKER = '\x01';
const char NULL_TEXT[] = "<NULL>";

struct PLACEHOLDER {
    int start = 0;       // index of its "%"
    char kind = '\0';    // '%' for the bare "%0" form, else the letter
    bool hash = false;
    int decimals = -1;   // "%#nf0" only
};

// Reads the placeholder ending in the digit at text[digit], if any.
bool ParsePlaceholder(const STR& text, int digit, PLACEHOLDER& out)
{
    if (digit < 1)
        return false;
    const char kind = text[digit - 1];
    if (!strchr("$%TYcdfsty", kind))
        return false;
    out = PLACEHOLDER();
    out.kind = kind;
    if (kind == '%') {
        out.start = digit - 1;
        return true;
    }
    int pos = digit - 2;
    if (kind == 'f' && pos >= 2 && isdigit(static_cast<unsigned char>(text[pos])) && text[pos - 1] == '#') {
        out.decimals = text[pos] - '0';
        out.hash = true;
        pos -= 2;
    } else if (pos >= 1 && text[pos] == '#' && !strchr("cds", kind)) {
        out.hash = true;
        --pos;
    }
    if (pos < 0 || text[pos] != '%')
        return false;
    out.start = pos;
    return true;
}

STR TextOrNull(LPCSTR text) { return text ? STR(text) : STR(NULL_TEXT); }

STR TimeText(const FILETIME* time, bool force24, LCID locale)
{
    return time ? STR(TIMESTR(*time, force24, locale)) : STR(NULL_TEXT);
}

STR TimeText(const SYSTEMTIME* time, bool force24, LCID locale)
{
    return time ? STR(TIMESTR(*time, force24, locale)) : STR(NULL_TEXT);
}

STR DateText(const FILETIME* time, bool longForm, LCID locale)
{
    return time ? STR(DATESTR(*time, longForm, locale)) : STR(NULL_TEXT);
}

STR DateText(const SYSTEMTIME* time, bool longForm, LCID locale)
{
    return time ? STR(DATESTR(*time, longForm, locale)) : STR(NULL_TEXT);
}

// Takes the placeholder's argument and gives its text.
STR ArgumentText(const PLACEHOLDER& p, LCID locale, va_list& args)
{
    switch (p.kind) {
    case '%':
    case 's':
        return TextOrNull(va_arg(args, LPCSTR));
    case 'c': {
        const char ch = static_cast<char>(va_arg(args, int));
        return ch ? STR(CString(ch)) : STR(NULL_TEXT);
    }
    case 'd':
        return NUMBERSTR(va_arg(args, int), 0, locale);
    case 'f':
        return NUMBERSTR(va_arg(args, double), p.decimals, locale);
    case '$':
        if (p.hash)
            return CURRENCYSTR(va_arg(args, int), locale);
        return CURRENCYSTR(va_arg(args, double), locale);
    case 'T':
        return TimeText(va_arg(args, const FILETIME*), p.hash, locale);
    case 't':
        return TimeText(va_arg(args, const SYSTEMTIME*), p.hash, locale);
    case 'Y':
        return DateText(va_arg(args, const FILETIME*), p.hash, locale);
    default: // 'y'
        return DateText(va_arg(args, const SYSTEMTIME*), p.hash, locale);
    }
}

// The text being formatted, as template pieces and inserted values: only the
// template pieces are searched, so an inserted value is never rescanned.
struct SEGMENT {
    STR text;
    bool fromTemplate;
};

// Replaces the first valid placeholder for digit; false when there is none.
bool ReplaceFirst(std::vector<SEGMENT>& segments, char digit, LCID locale, va_list& args)
{
    for (size_t i = 0; i < segments.size(); ++i) {
        if (!segments[i].fromTemplate)
            continue;
        const STR text = segments[i].text;
        for (int pos = text.Find(digit); pos >= 0; pos = text.Find(digit, pos + 1)) {
            PLACEHOLDER p;
            if (!ParsePlaceholder(text, pos, p))
                continue;
            const STR value = ArgumentText(p, locale, args);
            segments[i].text = text.Left(p.start);
            segments.insert(segments.begin() + i + 1, {SEGMENT{value, false}, SEGMENT{text.Mid(pos + 1), true}});
            return true;
        }
    }
    return false;
}

} // namespace

STR STR::FormatLocale(LPCSTR templ, LCID locale, ...)
{
    va_list args;
    va_start(args, locale);
    STR text = FormatLocaleV(templ, locale, args);
    va_end(args);
    return text;
}

STR STR::FormatLocaleV(LPCSTR templ, LCID locale, va_list args)
{
    STR text(templ);
    text.ReplaceAll("%%", CString(PERCENT_MARKER));
    std::vector<SEGMENT> segments{{text, true}};
    va_list walk;
    va_copy(walk, args);
    for (char digit = '0'; digit <= '9' && ReplaceFirst(segments, digit, locale, walk); ++digit) {
    }
    va_end(walk);

    STR result;
    for (SEGMENT& segment : segments) {
        if (segment.fromTemplate)
            segment.text.Replace(PERCENT_MARKER, '%');
        result += segment.text;
    }
    return result;
}
