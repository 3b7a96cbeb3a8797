/*
 * Splits mask and name at their last dots and compares the two halves separately. Extensions go
 * first, because a missing one follows rules that a plain wildcard comparison does not have; the
 * bases are compared only if the extensions agree.
 */
#include "foundation/filemask.h"

namespace {

// A file name cut at its last dot; an empty extension counts as none.
struct NAMEPARTS {
    explicit NAMEPARTS(LPCSTR name) : text(name)
    {
        int dot = text.ReverseFind('.');
        // Without a dot the base is the whole text and the extension starts at the terminator, so
        // Extension() yields "". "a.b.txt" gives base length 3 and extension start 4.
        baseLength = dot < 0 ? text.GetLength() : dot;
        extensionStart = dot < 0 ? text.GetLength() : dot + 1;
    }
    LPCSTR Extension() const { return LPCSTR(text) + extensionStart; }
    bool HasExtension() const { return *Extension() != '\0'; }

    STR text;
    int baseLength;
    int extensionStart;
};

bool ExtensionsMatch(const NAMEPARTS& mask, const NAMEPARTS& name)
{
    if (!mask.HasExtension())
        return !name.HasExtension() || name.Extension()[0] == '*';
    if (!name.HasExtension())
        return mask.Extension()[0] == '*';
    return WildcardCompare(mask.Extension(), name.Extension()) == 0;
}

}  // namespace

bool MatchNameWithExtension(LPCSTR mask, LPCSTR fileName)
{
    NAMEPARTS maskParts(mask);
    NAMEPARTS nameParts(fileName);
    if (!ExtensionsMatch(maskParts, nameParts))
        return false;
    return WildcardCompare(maskParts.text, nameParts.text, maskParts.baseLength,
                           nameParts.baseLength) == 0;
}

STR MakeExtensionMask(LPCSTR extension)
{
    STR mask;
    // A null or empty extension gives "*.", which MatchNameWithExtension treats as a mask for
    // names without an extension.
    mask.Format("*.%s", extension ? extension : "");
    return mask;
}

LPCSTR DefaultFileMask(LPCSTR mask)
{
    return mask && *mask ? mask : "*.*";
}
