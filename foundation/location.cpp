/*
 * Sorts a text into a location kind by what stands before its first colon or, without a colon, by
 * its leading characters, and can rewrite it in a uniform spelling. GetLocationKind is the centre:
 * ClassifyText picks a first kind, ResolveFileLocation looks inside a "file:" text by calling
 * GetLocationKind again, and NormaliseUrl rebuilds URLs. The only shared state is constant tables,
 * so the functions can be called in any order.
 */
#include "foundation/location.h"

#include <cstring>

namespace {

struct SCHEME {
    LPCSTR name;
    int kind;
};

const SCHEME SCHEMES[] = {
    {"http", LOCATION_HTTP},     {"https", LOCATION_HTTPS}, {"ftp", LOCATION_FTP},
    {"file", LOCATION_FILE},     {"gopher", LOCATION_GOPHER}, {"news", LOCATION_NEWS},
    {"mailto", LOCATION_MAILTO}, {"telnet", LOCATION_TELNET}, {"res", LOCATION_RES},
};

// Host names that stand for a web location even without a scheme.
const SCHEME PREFIXES[] = {
    {"www", LOCATION_HTTP},
    {"ftp", LOCATION_FTP},
};

const char UNC_PREFIX[] = "\\\\";
const char DOUBLE_SLASH[] = "//";

bool StartsWithNoCase(LPCSTR text, LPCSTR prefix)
{
    return _strnicmp(text, prefix, strlen(prefix)) == 0;
}

// The kind of the scheme spelled by the first length bytes of text, 0 when
// it is none of ours.
int SchemeKind(LPCSTR text, size_t length)
{
    for (const SCHEME& scheme : SCHEMES) {
        // Without the length test "htt" would match "http", because only length characters are
        // compared.
        if (strlen(scheme.name) == length && _strnicmp(text, scheme.name, length) == 0)
            return scheme.kind;
    }
    return LOCATION_PATH;
}

int KindWithoutColon(LPCSTR text)
{
    if (strncmp(text, UNC_PREFIX, strlen(UNC_PREFIX)) == 0)
        return LOCATION_UNC;
    for (const SCHEME& prefix : PREFIXES) {
        if (StartsWithNoCase(text, prefix.name))
            return prefix.kind;
    }
    return LOCATION_PATH;
}

bool IsDrivePath(const STR& text) { return text.GetLength() > 1 && text[1] == ':'; }

// "file:" followed by a path, a UNC name or another location: the text and
// kind become what it holds. A "file:" that holds nothing else stays a file
// location.
int ResolveFileLocation(STR& text)
{
    const STR rest = StripScheme(text);
    STR inner;
    // Each round drops the text up to its first colon, so this recursion ends even for
    // "file:file:x".
    const int kind = GetLocationKind(StripDoubleSlash(rest), &inner);
    if (kind != LOCATION_PATH || IsDrivePath(inner)) {
        text = inner;
        return kind;
    }
    if (HasDoubleSlash(rest)) {
        text = rest;
        return LOCATION_UNC;
    }
    return LOCATION_FILE;
}

// "HTTP:\\a\b" becomes "http://a/b", "www.x" becomes "http://www.x".
STR NormaliseUrl(const STR& text, int kind)
{
    STR rest = StripScheme(text);
    int skip = 0;
    // The terminating NUL ends this loop when rest is empty or holds nothing but slashes.
    while (rest[skip] == '/' || rest[skip] == '\\')
        ++skip;
    rest.Delete(0, skip);
    rest.ReplaceChar('\\', '/');
    STR url;
    url.Format("%s://%s", SchemeName(kind), static_cast<LPCSTR>(rest));
    return url;
}

int ClassifyText(LPCSTR text)
{
    if (!text || !*text)
        return LOCATION_PATH;
    LPCSTR colon = strchr(text, ':');
    if (!colon)
        return KindWithoutColon(text);
    if (colon[1] == '\0')
        return LOCATION_PATH;
    // A drive path such as "C:\a" gets here with "C" as its scheme, which is not in the table, and
    // so comes out as a plain path.
    return SchemeKind(text, colon - text);
}

} // namespace

bool HasKnownScheme(LPCSTR text)
{
    LPCSTR colon = text ? strchr(text, ':') : nullptr;
    if (!colon || colon - text < 2 || colon[1] == '\0')
        return false;
    return SchemeKind(text, colon - text) != LOCATION_PATH;
}

int GetLocationKind(LPCSTR text, STR* normalised)
{
    STR classified(text);
    int kind = ClassifyText(text);
    if (kind == LOCATION_FILE)
        kind = ResolveFileLocation(classified);
    if (!normalised)
        return kind;
    // These are exactly the kinds SchemeName has a name for; any other would hand NormaliseUrl a
    // null string to format.
    const bool isUrl = kind == LOCATION_HTTP || kind == LOCATION_FTP || kind == LOCATION_FILE ||
                       kind == LOCATION_HTTPS;
    *normalised = isUrl ? NormaliseUrl(classified, kind) : classified;
    return kind;
}

bool IsWebLocation(LPCSTR text, STR* normalised)
{
    const int kind = GetLocationKind(text, normalised);
    return kind == LOCATION_HTTP || kind == LOCATION_FTP || kind == LOCATION_HTTPS;
}

LPCSTR SchemeName(int kind)
{
    switch (kind) {
    case LOCATION_HTTP:
        return "http";
    case LOCATION_FTP:
        return "ftp";
    case LOCATION_FILE:
        return "file";
    case LOCATION_HTTPS:
        return "https";
    default:
        return nullptr;
    }
}

STR StripScheme(LPCSTR text)
{
    LPCSTR colon = text ? strchr(text, ':') : nullptr;
    return colon ? STR(colon + 1) : STR(text);
}

bool HasDoubleSlash(LPCSTR text)
{
    return text && strncmp(text, DOUBLE_SLASH, strlen(DOUBLE_SLASH)) == 0;
}

STR StripDoubleSlash(LPCSTR text)
{
    return HasDoubleSlash(text) ? STR(text + strlen(DOUBLE_SLASH)) : STR(text);
}

int FindLastPathSeparator(LPCSTR name)
{
    const STR text(name);
    const int backslash = text.ReverseFind('\\');
    const int slash = text.ReverseFind('/');
    // With neither separator present both are -1, and so is the result.
    return backslash > slash ? backslash : slash;
}

int LocationKind(LPCSTR text, LOCATIONTEXT& location)
{
    location.kind = GetLocationKind(text, &location.text);
    return location.kind;
}
