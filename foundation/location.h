// Location texts: a plain path, a UNC name or a URL, told apart by their
// scheme or prefix. None of these reports anything; they only read the text.
#ifndef FOUNDATION_LOCATION_H
#define FOUNDATION_LOCATION_H

#include "foundation/str.h"

// The kinds GetLocationKind gives.
enum LOCATIONKIND {
    LOCATION_PATH = 0,
    LOCATION_UNC = 1,
    LOCATION_HTTP = 2,
    LOCATION_FTP = 3,
    LOCATION_FILE = 4,
    LOCATION_GOPHER = 5,
    LOCATION_NEWS = 6,
    LOCATION_MAILTO = 7,
    LOCATION_TELNET = 8,
    LOCATION_RES = 9,
    LOCATION_HTTPS = 10,
};

// True when the text before the first colon is a known scheme name (any case)
// and the colon is neither among the first two characters nor the last one.
bool HasKnownScheme(LPCSTR text);

// The LOCATIONKIND of text (0 for null or empty). With normalised, stores the
// text classified (a "file:" location may stand for the path it holds) and,
// for http, ftp, file and https, rewrites it as "scheme://rest" with "/"
// separators.
int GetLocationKind(LPCSTR text, STR* normalised = nullptr);

// A location text and its kind, as LocationKind fills them.
struct LOCATIONTEXT {
    STR text;
    int kind = LOCATION_PATH;
};

// GetLocationKind of text into location: the kind, and the text as
// GetLocationKind normalises it (a "file:" text as the path it holds).
// Returns the kind.
int LocationKind(LPCSTR text, LOCATIONTEXT& location);

// True for http, ftp and https; normalised as by GetLocationKind.
bool IsWebLocation(LPCSTR text, STR* normalised = nullptr);

// "http", "ftp", "file" or "https"; null for any other kind.
LPCSTR SchemeName(int kind);

// The text after its first colon ("" when nothing follows it); a text without
// a colon is returned whole.
STR StripScheme(LPCSTR text);

bool HasDoubleSlash(LPCSTR text);
// The text without a leading "//".
STR StripDoubleSlash(LPCSTR text);

// Index of the last "\" or "/" in name, -1 when there is none.
int FindLastPathSeparator(LPCSTR name);

#endif
