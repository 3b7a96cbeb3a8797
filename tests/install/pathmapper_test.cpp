// Path remapping in a throwaway prefix: name pairs as a table, then folders
// installed under long names whose recorded short paths differ from the ones
// the file system gives here, mentioned by INI files (ANSI and UTF-16) and
// registry values (strings, expandable strings, multi-strings, binary data),
// which are rewritten, and the unapply files that learn it. Every short name
// expected is asked of the file system; only recorded ones (another
// computer's) are written here.
#include "install/pathmapper.h"
#include "foundation/gmem.h"
#include "foundation/inifile.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/rbinfo.h"
#include "packagefiles/regapply.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/rollbackrecs.h"
#include "tests/foundation/diskfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(PathMapperTest, NamePairsGiveAnEntryWhereverTheFoldersPart)
{
    // The first row gives an entry at each level below the drive, since both sides begin with the
    // same C:. In the second, X: stands for the whole share, so the bare server gets no entry.
    // Names that differ in case alone give none, and the last row finds two paths inside running
    // text.
    const struct {
        const char* installed;
        const char* recorded;
        // Some keys are spelled in another case than the recorded name, so a lookup must ignore
        // case.
        std::vector<std::pair<std::string, std::string>> entries;   // recorded, long
        std::vector<std::string> absent;
    } cases[] = {
        {"C:\\Program Files\\My Tools\\app.exe",
         "C:\\PROGRA~1\\MYTOOL~1\\APP.EXE",
         {{"C:\\PROGRA~1", "C:\\Program Files"},
          {"c:\\progra~1\\mytool~1", "C:\\Program Files\\My Tools"},
          {"C:\\PROGRA~1\\MYTOOL~1\\APP.EXE", "C:\\Program Files\\My Tools\\app.exe"}},
         {"C:"}},
        {"\\\\server\\share\\Long Folder",
         "X:\\LONGFO~1",
         {{"X:", "\\\\server\\share"}, {"X:\\LONGFO~1", "\\\\server\\share\\Long Folder"}},
         {"\\\\server"}},
        {"C:\\Tools\\App", "c:\\TOOLS\\APP", {}, {"c:\\TOOLS", "c:\\TOOLS\\APP"}},
        {"Setup: C:\\Long Name\\a.txt and D:\\Other Long\\b.txt", "C:\\LONGNA~1\\A.TXT D:\\OTHERL~1\\B.TXT",
         {{"C:\\LONGNA~1", "C:\\Long Name"}, {"D:\\OTHERL~1", "D:\\Other Long"}},
         {}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.installed);
        // A new mapper for each row, so that an entry from an earlier row cannot answer for this
        // one.
        PATHMAPPER mapper;
        mapper.AddNamePair(item.installed, item.recorded);
        for (const auto& entry : item.entries) {
            const PATHMAPENTRY* found = mapper.Find(entry.first.c_str());
            ASSERT_TRUE(found) << entry.first;
            // The long path must keep its exact spelling, as it is the name on disk; the recorded
            // one may differ in case.
            EXPECT_STREQ(entry.second.c_str(), found->longPath);
            EXPECT_STRCASEEQ(entry.first.c_str(), found->recordedPath);
        }
        for (const std::string& path : item.absent)
            EXPECT_FALSE(mapper.Find(path.c_str())) << path;
    }
}

TEST(PathMapperTest, ANewPairForARecordedPathKeepsItsPlaces)
{
    PATHMAPPER mapper;
    mapper.AddNamePair("C:\\First Long\\x", "C:\\FIRSTL~1\\X");
    mapper.AddRegistryValueRefs("HKEY_LOCAL_MACHINE\\Software\\Tool", "Home", "C:\\FIRSTL~1");
    // The same value again, with name and path in another case. It must not count as a second
    // reference.
    mapper.AddRegistryValueRefs("HKEY_LOCAL_MACHINE\\Software\\Tool", "home", "c:\\firstl~1");
    // The recorded folder now stands for another long name: the entry takes the new path and keeps
    // its references, so the single one expected below proves both that and the merging of the two
    // spellings.
    mapper.AddNamePair("C:\\Another Long\\x", "C:\\FIRSTL~1\\X");
    const PATHMAPENTRY* entry = mapper.Find("C:\\FIRSTL~1");
    ASSERT_TRUE(entry);
    EXPECT_STREQ("C:\\Another Long", entry->longPath);
    EXPECT_EQ(1u, entry->refs.size());
}

std::string ShortPath(const std::string& path)
{
    char buffer[MAX_PATH] = "";
    // Zero means failure, for instance when the path does not exist, and gives an empty string,
    // which SetUp asserts against.
    return GetShortPathNameA(path.c_str(), buffer, MAX_PATH) ? buffer : std::string();
}

std::string Upper(std::string text)
{
    // Works in place on the by-value copy, by length, so the caller's string stays as it was.
    CharUpperBuffA(&text[0], DWORD(text.size()));
    return text;
}

std::string Lower(std::string text)
{
    CharLowerBuffA(&text[0], DWORD(text.size()));
    return text;
}

// The folder part and the last component of a path.
std::pair<std::string, std::string> SplitLast(const std::string& path)
{
    // "C:\A\B" gives "C:\A" and "B". Without a backslash both parts are the whole text, because
    // npos + 1 wraps to 0.
    const size_t separator = path.rfind('\\');
    return {path.substr(0, separator), path.substr(separator + 1)};
}

std::string Wide(const std::wstring& text)
{
    // The raw bytes of the text, two for each wchar_t on Windows, low byte first, which is the
    // order that the mark FF FE announces.
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

// KEY and KEY_PATH name the same key, one relative to the root handle for the registry calls, the
// other with the root spelled out for the mapper; they must change together.
const char KEY[] = "Software\\PathMapTest";
const char KEY_PATH[] = "HKEY_LOCAL_MACHINE\\Software\\PathMapTest";
const char TOOL[] = "C:\\Program Files\\Path Map Tool";

// Two installed folders with long names: "Data Files", recorded under a
// short name of the same length as its short name here, and "Second Folder
// Name", recorded under one of another length.
class PathMapperDiskTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_data = std::string(TOOL) + "\\Data Files";
        m_second = std::string(TOOL) + "\\Second Folder Name";
        // Parents come first, since CreateDirectoryA makes one level at a time, and all three must
        // exist before a short name can be asked for.
        CreateDirectoryA(TOOL, nullptr);
        CreateDirectoryA(m_data.c_str(), nullptr);
        CreateDirectoryA(m_second.c_str(), nullptr);
        m_dataShort = Upper(ShortPath(m_data));
        m_secondShort = Upper(ShortPath(m_second));
        ASSERT_FALSE(m_dataShort.empty());
        ASSERT_FALSE(m_secondShort.empty());
        const auto data = SplitLast(m_dataShort);
        std::string leaf = data.second;
        // Changing the last character keeps the length and still gives another name: DATAFI~1
        // would become DATAFI~9, and a name ending in 9 gets an 8.
        leaf.back() = leaf.back() == '9' ? '8' : '9';
        m_dataRecorded = data.first + "\\" + leaf;
        const auto second = SplitLast(m_secondShort);
        // Makes sure that the lengths differ: S~1 has three characters, and where the real short
        // name also has three, SE~1 with four is used.
        m_secondRecorded = second.first + "\\" + (second.second.size() == 3 ? "SE~1" : "S~1");
        // The parent's short path is recorded just as it is here, so mentions of it need no
        // change.
        m_toolShort = data.first;

        // The pair names a file, so that the table gets an entry for the file as well as for its
        // folder; the registry test relies on the two being apart.
        m_mapper.AddNamePair((m_data + "\\tool.dat").c_str(), (m_dataRecorded + "\\TOOL.DAT").c_str());
        m_mapper.AddNamePair(m_second.c_str(), m_secondRecorded.c_str());
        m_mapper.AddNamePair(TOOL, m_toolShort.c_str());

        int result = -1;
        m_unapply.reset(OpenIWFile(nullptr, m_folder.Path("unapply.qzr").c_str(), IWMODE_CREATE, REPORT_SILENT,
                                   result, nullptr, false, IWKIND_PACKAGE));
        // The empty unapply file is written out first; the helpers below then add their records to
        // it.
        ASSERT_TRUE(m_unapply && m_unapply->WriteFile(nullptr, nullptr));
    }
    void TearDown() override
    {
        // The package objects are released before m_folder removes their files. The folders go
        // innermost first, because RemoveDirectoryA takes only empty ones.
        m_unapply.reset();
        m_package.reset();
        DeleteRegistryKeyTree(HKEY_LOCAL_MACHINE, KEY);
        RemoveDirectoryA(m_second.c_str());
        RemoveDirectoryA(m_data.c_str());
        RemoveDirectoryA(TOOL);
    }

    // An INI record of the package holding bytes; the package is made on
    // first use.
    const CMPREC& PackageRecord(const std::string& name, const std::string& bytes)
    {
        if (!m_package) {
            int result = -1;
            m_package.reset(OpenIWFile(nullptr, m_folder.Path("tool.exe").c_str(), IWMODE_CREATE, REPORT_SILENT,
                                       result, nullptr, false, IWKIND_PACKAGE));
            EXPECT_TRUE(m_package && m_package->WriteFile(nullptr, nullptr));
        }
        // The record sits in a "Windows" folder of the package, while the INI file itself is in
        // the temporary folder: the two are linked by the call to AddIniFileRefs, not by their
        // paths.
        CMPREC* folder = m_package->GetRecordTree()->EnsureFolderPath("Windows", false);
        CMPREC* record = folder->AddChild(new CMPREC(name.c_str(), nullptr, -1, 0, CMPREC_FILE, 0), false);
        GMEM data;
        data.Write(bytes.data(), DWORD(bytes.size()));
        EXPECT_TRUE(m_package->StoreRecordData(nullptr, *record, CMPREC_FILE, data, nullptr));
        // Refers into the package's record tree, so it must not be used after m_package is reset.
        return *record;
    }
    // The INI file as the install merged it, recorded by the package and in
    // the unapply file as a file the install made.
    std::string InstallIni(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_folder.Write(name, bytes);
        const CMPREC& packaged = PackageRecord(name, bytes);
        EXPECT_TRUE(m_mapper.AddIniFileRefs(path.c_str(), packaged, *m_package));
        CMPREC* record = nullptr;
        // The unapply record is made first and then refreshed from the file on disk, which gives
        // Apply's later update a known size to be compared with.
        EXPECT_TRUE(RecordRollbackNewFile(nullptr, m_unapply.get(), path.c_str(), false, record, nullptr));
        EXPECT_TRUE(record && RefreshRollbackRecord(m_unapply.get(), *record, path.c_str()));
        return path;
    }
    void SetValue(const char* name, DWORD type, const std::string& data, const std::string& mentioned)
    {
        // A value goes to three places: the registry, the mapper's references and the unapply
        // file's tree. Data is stored as passed, so callers add the terminating nulls, and the
        // path mentioned is given apart because data may hold more than that path.
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                                 &key, nullptr));
        RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size()));
        RegCloseKey(key);
        m_mapper.AddRegistryValueRefs(KEY_PATH, name, mentioned.c_str());
        REGHIERKEY* tree =
            m_unapply->GetRegistryTree(nullptr, RootTypeOfKeyName("HKEY_LOCAL_MACHINE"), true, nullptr, true);
        ASSERT_TRUE(tree);
        tree->FindKeyByPath(KEY, true)->AddValueData(name, type, DWORD(data.size()),
                                                     reinterpret_cast<const BYTE*>(data.data()));
    }
    static std::string Value(const char* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return "<no key>";
        std::string data(4096, '\0');
        // Goes in as the room available and comes back as the bytes stored, so the text returned
        // includes its nulls and binary data can be compared whole.
        DWORD size = DWORD(data.size());
        const LONG status = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&data[0]), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? data.substr(0, size) : "<no value>";
    }
    std::string UnapplyValue(const char* name) const
    {
        // The last argument is false here and true in SetValue, which needs a tree to add to; here
        // a missing tree, key or value ends in the marker.
        REGHIERKEY* tree =
            m_unapply->GetRegistryTree(nullptr, RootTypeOfKeyName("HKEY_LOCAL_MACHINE"), true, nullptr, false);
        REGHIERKEY* key = tree ? tree->FindKeyByPath(KEY, false) : nullptr;
        const REGHIERVAL* value = key ? key->FindValueByName(name, nullptr) : nullptr;
        return value ? std::string(reinterpret_cast<const char*>(value->GetData()), value->GetDataLength())
                     : "<no value>";
    }

    // Declared first and so destroyed last, after the package objects whose files lie in it.
    TEMPFOLDER m_folder;
    PATHMAPPER m_mapper;
    std::unique_ptr<IWFILE> m_package;
    std::unique_ptr<IWFILE> m_unapply;
    std::string m_data, m_second;
    std::string m_dataShort, m_secondShort, m_toolShort;
    // The short paths as another computer would have recorded them. Apply is expected to replace
    // them with the m_dataShort and m_secondShort of this one.
    std::string m_dataRecorded, m_secondRecorded;
};

TEST_F(PathMapperDiskTest, AnAnsiIniFileIsRewrittenWhereItNamesTheRecordedFolder)
{
    // Data, the comment line and the lower-case spelling name the recorded folder itself and are
    // rewritten. File names something below it and stays, and Base is already right. The last line
    // ends with a bare LF on purpose.
    const std::string text = "[Paths]\r\n"
                             "Data=" + m_dataRecorded + "\r\n"
                             "File=" + m_dataRecorded + "\\TOOL.DAT\r\n"
                             "Base=" + m_toolShort + "\r\n"
                             "; moved from " + m_dataRecorded + "\r\n"
                             "Lower=" + Lower(m_dataRecorded) + "\n";
    const std::string path = InstallIni("tool.ini", text);
    CMPREC* record = m_unapply->GetRecordTree()->FindByPath(path.c_str(), true, false);
    ASSERT_TRUE(record && record->GetRbInfo());
    // Copied before Apply, which updates this same record.
    const DWORD sizeBefore = record->GetRbInfo()->size;

    EXPECT_TRUE(m_mapper.Apply(m_unapply.get(), nullptr));
    const std::string expected = "[Paths]\r\n"
                                 "Data=" + m_dataShort + "\r\n"
                                 "File=" + m_dataRecorded + "\\TOOL.DAT\r\n"
                                 "Base=" + m_toolShort + "\r\n"
                                 "; moved from " + m_dataShort + "\r\n"
                                 "Lower=" + m_dataShort + "\r\n";
    EXPECT_EQ(expected, TEMPFOLDER::Read(path));
    // Old and new folder names have the same length, so the one byte of growth is the CR added to
    // the last line.
    EXPECT_EQ(sizeBefore + 1, record->GetRbInfo()->size) << "the last line now ends with CR LF";
    EXPECT_FALSE(m_mapper.Find(m_dataRecorded.c_str())) << "entries are dropped after Apply";
}

TEST_F(PathMapperDiskTest, TheInstallEngineNamesTheIniFileItWrites)
{
    const std::string path = m_folder.Write("engine.ini", "[Paths]\r\nData=" + m_dataRecorded + "\r\n");
    INIFILE merged(path.c_str());
    ASSERT_TRUE(merged.ReadFile(nullptr, path.c_str(), REPORT_SILENT));
    // The mapper is used through the type the install engine sees. It hands over the INI file it
    // has already parsed instead of a package record.
    INSTALLPATHMAPPER& engineSide = m_mapper;
    engineSide.AddIniReferences(path.c_str(), merged);
    EXPECT_TRUE(engineSide.Apply(nullptr, nullptr, nullptr));
    EXPECT_EQ("[Paths]\r\nData=" + m_dataShort + "\r\n", TEMPFOLDER::Read(path));
}

TEST_F(PathMapperDiskTest, AUtf16IniFileStaysUtf16)
{
    const std::wstring recorded(m_dataRecorded.begin(), m_dataRecorded.end());
    const std::wstring current(m_dataShort.begin(), m_dataShort.end());
    const std::wstring omega = L"\x03A9";   // no ANSI code page here holds it
    // Data can be rewritten, while Both holds the recorded folder next to a character that the
    // ANSI code page lacks. The expected text leaves that line as it was, and Name must keep its
    // omega too.
    const std::string text = "\xFF\xFE" + Wide(L"[Paths]\r\nData=" + recorded + L"\r\nName=" + omega + L"mega\r\n" +
                                               L"Both=" + recorded + L" " + omega + L"\r\n");
    const std::string path = InstallIni("wide.ini", text);
    EXPECT_TRUE(m_mapper.Apply(nullptr, nullptr));
    const std::string expected = "\xFF\xFE" + Wide(L"[Paths]\r\nData=" + current + L"\r\nName=" + omega +
                                                   L"mega\r\n" + L"Both=" + recorded + L" " + omega + L"\r\n");
    EXPECT_EQ(expected, TEMPFOLDER::Read(path));
}

TEST_F(PathMapperDiskTest, AFolderRecordedUnderItsOwnShortNameLeavesItsMentionsAlone)
{
    // The bare LF line ends show that the file is not written again: a rewrite would turn them
    // into CR LF, as it does in the ANSI test.
    const std::string text = "[Paths]\nBase=" + m_toolShort + "\n";
    const std::string path = InstallIni("base.ini", text);
    EXPECT_TRUE(m_mapper.Apply(nullptr, nullptr));
    EXPECT_EQ(text, TEMPFOLDER::Read(path));
}

TEST_F(PathMapperDiskTest, RegistryValuesByType)
{
    // A string of one null, because adding the literal "\0" to a std::string would add nothing.
    const std::string z(1, '\0');
    SetValue("Home", REG_SZ, m_dataRecorded + z, m_dataRecorded);
    SetValue("Second", REG_SZ, m_secondRecorded + z, m_secondRecorded);
    SetValue("Search", REG_EXPAND_SZ, m_dataRecorded + ";%PATH%" + z, m_dataRecorded);
    // Strings with a null after each and one more to end the list. The second is the folder
    // itself, the third a path below it, so one changes and the other does not.
    SetValue("List", REG_MULTI_SZ, "first" + z + m_dataRecorded + z + m_dataRecorded + "\\TOOL.DAT" + z + z,
             m_dataRecorded);
    // The nulls around the path set it apart from the other bytes. The new name has the same
    // length, so it can be replaced in place and "tail" keeps its offset.
    const std::string blob = "\x01\x02" + z + m_dataRecorded + z + "\xFF\xFE" + z + "tail";
    SetValue("Blob", REG_BINARY, blob, m_dataRecorded);
    const std::string longerBlob = "\x01" + z + m_secondRecorded + z + "\x7F";
    SetValue("LongerBlob", REG_BINARY, longerBlob, m_secondRecorded);
    SetValue("Exe", REG_SZ, m_dataRecorded + "\\TOOL.DAT" + z, m_dataRecorded + "\\TOOL.DAT");
    // The four are Home, Search, List and Blob. Second and LongerBlob belong to the other folder's
    // entry.
    ASSERT_EQ(4u, m_mapper.Find(m_dataRecorded.c_str())->refs.size()) << "Exe names a file below it";

    EXPECT_TRUE(m_mapper.Apply(m_unapply.get(), nullptr));
    EXPECT_EQ(m_dataShort + z, Value("Home"));
    // In a string value a name of another length is no obstacle, unlike in the binary LongerBlob
    // below.
    EXPECT_EQ(m_secondShort + z, Value("Second"));
    EXPECT_EQ(m_dataShort + ";%PATH%" + z, Value("Search"));
    EXPECT_EQ("first" + z + m_dataShort + z + m_dataRecorded + "\\TOOL.DAT" + z + z, Value("List"));
    EXPECT_EQ("\x01\x02" + z + m_dataShort + z + "\xFF\xFE" + z + "tail", Value("Blob"));
    EXPECT_EQ(longerBlob, Value("LongerBlob")) << "another length would move the bytes after it";
    EXPECT_EQ(m_dataRecorded + "\\TOOL.DAT" + z, Value("Exe"));

    // The unapply file must hold the same bytes as the registry now does, including the blob that
    // was left alone.
    EXPECT_EQ(m_dataShort + z, UnapplyValue("Home"));
    EXPECT_EQ("\x01\x02" + z + m_dataShort + z + "\xFF\xFE" + z + "tail", UnapplyValue("Blob"));
    EXPECT_EQ(longerBlob, UnapplyValue("LongerBlob"));
}

} // namespace
