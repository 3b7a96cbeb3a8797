/*
 * Loads, compares, copies and writes the checker's options, kept in the registry under the options
 * key. Small helpers translate switches and string lists to registry values. EXTS builds on them
 * to add default extensions and matching, while its two subclasses supply the value names and the
 * defaults through virtual getters. CXOPTIONS reads everything when constructed; later edits stay
 * in memory until Save, and Read replaces them with the stored values.
 */
#include "checker/cxoptions.h"

#include "foundation/fname.h"
#include "foundation/settings.h"

namespace {

const char PRODUCT_KEY[] = "Collidex";
const char OPTIONS_SUBKEY[] = "Settings\\Options";

const char IGNORE_TIMESTAMP[] = "Ignore Timestamp Conflicts";
const char IGNORE_FOLDER[] = "Ignore Folder Conflicts";
const char IGNORE_VERSION[] = "Ignore Version Conflicts";
const char IGNORE_REGISTRY[] = "Ignore Registry Conflicts";
const char IGNORE_DELETION[] = "Ignore Deletion Conflicts";
const char FOLDERS_TO_IGNORE[] = "Folders to Ignore";
const char KEYS_TO_IGNORE[] = "Registry keys to Ignore";
const char TEMPORARY_FOLDER[] = "Temporary Files Folder";
const char DEFAULT_TEMPORARY_FOLDER[] = "%TEMP%";

bool ReadSwitch(LPCSTR name, bool def)
{
    // A stored number other than 0 counts as set, though WriteSwitch writes just 1 or 0.
    return ReadRegDword(GetOptionsKeyPath(), name, def ? 1 : 0, 0, 0xFFFFFFFF) != 0;
}

void WriteSwitch(LPCSTR name, bool value)
{
    WriteRegDword(GetOptionsKeyPath(), name, value ? 1 : 0);
}

void ReadList(LPCSTR name, SSTRARRAY& list)
{
    STRARRAY strings;
    ReadRegMultiString(GetOptionsKeyPath(), name, strings);
    strings.CopyToSorted(list);
}

void WriteList(LPCSTR name, const SSTRARRAY& list)
{
    STRARRAY strings;
    list.AppendTo(strings);
    WriteRegMultiString(GetOptionsKeyPath(), name, strings);
}

// The same strings in the same order.
bool SameStrings(const MIARRAY<STR>& a, const MIARRAY<STR>& b)
{
    // Equal sizes keep GetAt(i) within b in the loop below.
    if (a.size() != b.size())
        return false;
    for (unsigned i = 0; i < a.size(); ++i) {
        if (StrNotEqual(*a.GetAt(i), *b.GetAt(i)))
            return false;
    }
    return true;
}

// Every string of a is in b.
bool ContainsAll(const MIARRAY<STR>& a, const MIARRAY<STR>& b)
{
    // Order and repeats play no part, and an empty a is contained in everything.
    for (unsigned i = 0; i < a.size(); ++i) {
        if (b.Find(*a.GetAt(i)) < 0)
            return false;
    }
    return true;
}

}  // namespace

STR GetCheckerKeyPath()
{
    STR path("HKEY_CURRENT_USER");
    path.AppendPathPart(GetRegLocationPath(REGLOC_USER_MAKER));
    return path.AppendPathPart(PRODUCT_KEY);
}

STR GetOptionsKeyPath()
{
    return GetCheckerKeyPath().AppendPathPart(OPTIONS_SUBKEY);
}

void EXTS::ResetToDefaults()
{
    m_ignore = false;
    if (empty())
        AddDefaults();
}

// Read puts the defaults back when it finds the list empty and the switch clear, so an emptied
// list lasts only along with a set switch.
void EXTS::Save() const
{
    WriteSwitch(GetSwitchName(), m_ignore);
    WriteList(GetListName(), *this);
}

void EXTS::Read()
{
    m_ignore = ReadSwitch(GetSwitchName(), false);
    ReadList(GetListName(), *this);
    // With the switch set an empty list stays empty. A stored list that is not empty keeps the
    // case it was saved in.
    if (!m_ignore && empty()) {
        AddDefaults();
        MakeUpper();
    }
}

void EXTS::AddDefaults()
{
    // Each step skips one string and its NUL: in "EXE\0COM\0" EXE is at 0, COM at 4, and the
    // literal's own terminator at 8 reads as the empty string that ends the loop.
    for (LPCSTR extension = GetDefaults(); *extension; extension += lstrlenA(extension) + 1)
        AddText(extension);
}

void EXTS::CopyFrom(const EXTS& other)
{
    other.CopyTo(*this);
    m_ignore = other.m_ignore;
}

bool EXTS::Equals(const EXTS& other) const
{
    return m_ignore == other.m_ignore && SameStrings(*this, other);
}

bool EXTS::DiffersAsSet(const EXTS& other) const
{
    // Both directions are needed: {EXE} is contained in {COM, EXE}, but not the other way round.
    // The switch is not compared.
    return !ContainsAll(*this, other) || !ContainsAll(other, *this);
}

bool EXTS::Matches(LPCSTR path) const
{
    return MatchesExtension(ExtensionOfPath(path));
}

namespace {

BYTE FoldedAscii(char ch)
{
    // The cast to BYTE keeps characters from 0x80 up from turning negative, which would pass them
    // off as ASCII in FirstBytesDiffer.
    return ch >= 'A' && ch <= 'Z' ? BYTE(ch + ('a' - 'A')) : BYTE(ch);
}

// Texts whose first bytes are ASCII and differ ignoring case differ.
bool FirstBytesDiffer(LPCSTR a, LPCSTR b)
{
    const BYTE first = FoldedAscii(a[0]);
    const BYTE other = FoldedAscii(b[0]);
    // False means undecided, not equal. A first byte outside ASCII is left to the full comparison,
    // since its case can't be folded here; an empty text has first byte 0 and so differs from one
    // starting with a letter.
    return first < 0x80 && other < 0x80 && first != other;
}

}  // namespace

// Compared in place, most ruled out by their first letter: the check asks
// for every file record.
bool EXTS::MatchesExtension(LPCSTR extension) const
{
    // Null is treated as no extension, which matches only an empty string in the list.
    if (!extension)
        extension = "";
    for (unsigned i = 0; i < size(); ++i) {
        const STR& listed = *GetAt(i);
        if (!FirstBytesDiffer(listed, extension) && StrEqualsText(listed, extension))
            return true;
    }
    return false;
}

bool EXTS::HasContent() const
{
    return m_ignore || !empty();
}

LPCSTR EXECEXTS::GetSwitchName() const
{
    return "Ignore Program File Conflicts";
}

LPCSTR EXECEXTS::GetListName() const
{
    return "Program File Extensions";
}

LPCSTR EXECEXTS::GetDefaults() const
{
    return "EXE\0COM\0";
}

LPCSTR SYSEXTS::GetSwitchName() const
{
    return "Ignore System File Conflicts";
}

LPCSTR SYSEXTS::GetListName() const
{
    return "System File Extensions";
}

LPCSTR SYSEXTS::GetDefaults() const
{
    // The literal is split before 386 because "\0386" would be read as the octal escape \03
    // followed by "86", losing both the separator and the 3.
    return "SYS\0OCX\0VBX\0" "386\0DLL\0DRV\0VXD\0FON\0";
}

CXOPTIONS::CXOPTIONS()
{
    Read();
}

void CXOPTIONS::Read()
{
    // Timestamp conflicts are the one kind ignored when nothing is stored.
    ignoreTimestamp = ReadSwitch(IGNORE_TIMESTAMP, true);
    ignoreFolder = ReadSwitch(IGNORE_FOLDER, false);
    ignoreVersion = ReadSwitch(IGNORE_VERSION, false);
    ignoreRegistry = ReadSwitch(IGNORE_REGISTRY, false);
    ignoreDeletion = ReadSwitch(IGNORE_DELETION, false);
    temporaryFolder = ReadRegString(GetOptionsKeyPath(), TEMPORARY_FOLDER, DEFAULT_TEMPORARY_FOLDER);
    ReadList(FOLDERS_TO_IGNORE, foldersToIgnore);
    // ReadList fills the list through its SSTRARRAY base, so the ignore list is told afterwards
    // that its strings changed.
    foldersToIgnore.Changed();
    ReadList(KEYS_TO_IGNORE, keysToIgnore);
    keysToIgnore.Changed();
    programExtensions.Read();
    systemExtensions.Read();
}

void CXOPTIONS::CopyFrom(const CXOPTIONS& other)
{
    ignoreTimestamp = other.ignoreTimestamp;
    ignoreFolder = other.ignoreFolder;
    ignoreVersion = other.ignoreVersion;
    ignoreRegistry = other.ignoreRegistry;
    ignoreDeletion = other.ignoreDeletion;
    temporaryFolder = other.temporaryFolder;
    foldersToIgnore.CopyFrom(other.foldersToIgnore);
    keysToIgnore.CopyFrom(other.keysToIgnore);
    programExtensions.CopyFrom(other.programExtensions);
    systemExtensions.CopyFrom(other.systemExtensions);
}

bool CXOPTIONS::Equals(const CXOPTIONS& other) const
{
    return ignoreTimestamp == other.ignoreTimestamp && ignoreFolder == other.ignoreFolder &&
           ignoreVersion == other.ignoreVersion && ignoreRegistry == other.ignoreRegistry &&
           ignoreDeletion == other.ignoreDeletion && StrEqual(temporaryFolder, other.temporaryFolder) &&
           SameStrings(foldersToIgnore, other.foldersToIgnore) && SameStrings(keysToIgnore, other.keysToIgnore) &&
           programExtensions.Equals(other.programExtensions) && systemExtensions.Equals(other.systemExtensions);
}

bool CXOPTIONS::ExtensionsDiffer(const CXOPTIONS& other) const
{
    // Flipping an ignore switch or reordering a list does not count as a difference here, though
    // Equals notices both.
    return programExtensions.DiffersAsSet(other.programExtensions) ||
           systemExtensions.DiffersAsSet(other.systemExtensions);
}

void CXOPTIONS::Save() const
{
    WriteSwitch(IGNORE_FOLDER, ignoreFolder);
    WriteSwitch(IGNORE_VERSION, ignoreVersion);
    WriteSwitch(IGNORE_REGISTRY, ignoreRegistry);
    WriteSwitch(IGNORE_TIMESTAMP, ignoreTimestamp);
    WriteRegString(GetOptionsKeyPath(), TEMPORARY_FOLDER, temporaryFolder);
    programExtensions.Save();
    systemExtensions.Save();
    WriteList(FOLDERS_TO_IGNORE, foldersToIgnore);
    WriteList(KEYS_TO_IGNORE, keysToIgnore);
}
