// Value strings: STRs whose constructor computes their text. None of them
// fails: on any system error the text is empty (the locale strings keep the
// unformatted number instead).
#ifndef FOUNDATION_VALUESTR_H
#define FOUNDATION_VALUESTR_H

#include "foundation/str.h"

#include <rpc.h>

// The environment variable's value; when it is empty, resolver may supply one.
class ENVVAR : public STR {
public:
    explicit ENVVAR(LPCSTR name, ENVRESOLVER resolver = nullptr);
};

// The user's logon name; with defaultWhenEmpty, ".default" when there is none.
class USERNAME : public STR {
public:
    explicit USERNAME(bool defaultWhenEmpty = false);
};

class COMPUTERNAME : public STR {
public:
    COMPUTERNAME();
};

// The UUID in upper case, optionally in braces.
class UUIDSTRING : public STR {
public:
    UUIDSTRING(const UUID& uuid, bool withBraces);
};

// A number in the locale's number format with the wanted decimals (negative:
// the locale's own format).
class NUMBERSTR : public STR {
public:
    NUMBERSTR(double value, int decimals, LCID locale);
    NUMBERSTR(int value, int decimals, LCID locale);

private:
    void FormatForLocale(LPCSTR printed, int decimals, LCID locale);
};

// A number in the locale's currency format.
class CURRENCYSTR : public STR {
public:
    CURRENCYSTR(double value, LCID locale);
    CURRENCYSTR(int value, LCID locale);

private:
    void FormatForLocale(LPCSTR printed, LCID locale);
};

// A date in the locale's long or short form; a FILETIME is taken as it is
// (no conversion to local time).
class DATESTR : public STR {
public:
    DATESTR(const FILETIME& time, bool longForm, LCID locale);
    DATESTR(const SYSTEMTIME& time, bool longForm, LCID locale);
};

// A time of day in the locale's format, optionally forced to 24 hours.
class TIMESTR : public STR {
public:
    TIMESTR(const FILETIME& time, bool force24Hour, LCID locale);
    TIMESTR(const SYSTEMTIME& time, bool force24Hour, LCID locale);
};

// Reformats a plain number in text with the program-wide number format and
// the given decimals (negative: the locale's own); unchanged when that fails.
STR& FormatNumber(STR& text, int decimals);
// "1,234 bytes", or "(1,234 bytes)" when parenthesised.
void FormatByteCount(double bytes, STR& out, bool parenthesised);
// The count in kilobytes, rounded up: "2KB" for 1025 bytes.
void FormatSizeInKB(double bytes, STR& out);

#endif
