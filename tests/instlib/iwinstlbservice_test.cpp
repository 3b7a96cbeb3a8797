// The service exports against the Wine prefix's real service manager. The
// QuorvanXL service is installed with a made-up program path (installing does
// not start it) and removed again at the end.
#include "tests/instlib/iwinstlbfixture.h"

#include <string>
#include <vector>

namespace {

using std::string;

// The defaults stand for a service that is absent or cannot be read.
struct SERVICECONFIG {
    bool installed = false;
    string program;
    DWORD type = 0;
    DWORD start = 0;
};

// A service-manager handle of the test's own, closed at scope end.
class SCOPEDHANDLE {
public:
    explicit SCOPEDHANDLE(SC_HANDLE handle) : m_handle(handle) {}
    // Two copies would close the same handle twice.
    SCOPEDHANDLE(const SCOPEDHANDLE&) = delete;
    SCOPEDHANDLE& operator=(const SCOPEDHANDLE&) = delete;
    ~SCOPEDHANDLE()
    {
        if (m_handle)
            CloseServiceHandle(m_handle);
    }
    // Lets the object be passed to the service calls and tested for null like a plain handle.
    operator SC_HANDLE() const { return m_handle; }

private:
    SC_HANDLE m_handle;
};

SCOPEDHANDLE OpenManager()
{
    // Built directly in the caller's variable, which is why it can be returned although copying is
    // deleted.
    return SCOPEDHANDLE(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
}

SERVICECONFIG ReadConfig(LPCSTR name)
{
    const SCOPEDHANDLE manager(OpenManager());
    // Declared after the manager, so it is closed first. Without a manager it stays null and the
    // query below is skipped.
    const SCOPEDHANDLE service(manager ? OpenServiceA(manager, name, SERVICE_QUERY_CONFIG) : nullptr);
    // The query writes its strings behind the structure in the same block, so the structure's own
    // size would not do.
    std::vector<BYTE> buffer(8192);
    auto* query = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buffer.data());
    DWORD needed = 0;
    if (!service || !QueryServiceConfigA(service, query, DWORD(buffer.size()), &needed))
        return SERVICECONFIG();
    // The path pointer leads into buffer, so it must become a string of its own before the
    // function returns.
    return {true, query->lpBinaryPathName, query->dwServiceType, query->dwStartType};
}

// False also when there is no such service, which SetUp and TearDown ignore. Windows drops a
// deleted service once its last handle is closed; the ones opened here close on return.
bool DeleteNamedService(LPCSTR name)
{
    const SCOPEDHANDLE manager(OpenManager());
    const SCOPEDHANDLE service(manager ? OpenServiceA(manager, name, DELETE) : nullptr);
    return service && DeleteService(service);
}

// Started on demand only, so the made-up program is never run by creating it. A service of that
// name already present makes this fail.
bool CreateNamedService(LPCSTR name)
{
    const SCOPEDHANDLE manager(OpenManager());
    const SCOPEDHANDLE service(manager ? CreateServiceA(manager, name, name, SERVICE_ALL_ACCESS,
                                                       SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                                                       SERVICE_ERROR_IGNORE, "C:\\old\\imagewright.exe", nullptr,
                                                       nullptr, nullptr, nullptr, nullptr)
                                       : nullptr);
    return service != nullptr;
}

class IWINSTLBSERVICE : public IWINSTLB {
protected:
    void SetUp() override
    {
        IWINSTLB::SetUp();
        // A service left by an aborted run would turn the first installation into an update.
        DeleteNamedService("QuorvanXL");
    }
    void TearDown() override { DeleteNamedService("QuorvanXL"); }

    static string CanAdmin(LPCSTR exportName)
    {
        // The record starts empty, so the export itself has to add S_CANADMIN.
        TESTRECORD record;
        EXPECT_EQ(0u, Call(exportName, record));
        return record.Value("S_CANADMIN");
    }

    static DWORD Install(LPCSTR exportName, LPCSTR canAdmin, LPCSTR commonDir)
    {
        TESTRECORD record;
        record.Add("S_CANADMIN", canAdmin).Add("COMMONDIR", commonDir);
        const DWORD result = Call(exportName, record);
        // The two inputs stay the only variables: installing writes no answer into the record,
        // whether it was allowed or not.
        EXPECT_EQ(2u, record.Count());
        return result;
    }
};

TEST_F(IWINSTLBSERVICE, InstallsThenUpdatesTheServiceWithItsProgramQuoted)
{
    EXPECT_EQ("1", CanAdmin("IWSrvcStts"));
    EXPECT_EQ(0u, Install("IWSrvcInst", "1", "C:\\Program Files\\Common Files\\Velmora"));
    SERVICECONFIG config = ReadConfig("QuorvanXL");
    ASSERT_TRUE(config.installed);
    // The quotes keep a path with blanks in one piece; without them Windows could take
    // "C:\Program" for the program.
    EXPECT_EQ("\"C:\\Program Files\\Common Files\\Velmora\\QUORVANXL.SYS\"", config.program);
    EXPECT_EQ(DWORD(SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS), config.type);
    EXPECT_EQ(DWORD(SERVICE_AUTO_START), config.start);

    // Installed, its access list readable: still "1"; the second edition's
    // exports do the same work.
    EXPECT_EQ("1", CanAdmin("KDSrvcStts"));
    // This folder ends in a backslash and the first did not; both must give exactly one before the
    // file name.
    EXPECT_EQ(0u, Install("KDSrvcInst", "1", "D:\\Shared\\"));
    config = ReadConfig("QuorvanXL");
    EXPECT_EQ("\"D:\\Shared\\QUORVANXL.SYS\"", config.program);
    EXPECT_EQ(DWORD(SERVICE_AUTO_START), config.start);
}

TEST_F(IWINSTLBSERVICE, NothingIsInstalledWithoutTheRight)
{
    // Permission is the exact text "1"; empty text and "yes" count as a refusal just like "0".
    for (LPCSTR canAdmin : {"0", "", "yes"}) {
        EXPECT_EQ(0u, Install("IWSrvcInst", canAdmin, "C:\\Common")) << canAdmin;
        EXPECT_FALSE(ReadConfig("QuorvanXL").installed) << canAdmin;
    }
}

TEST_F(IWINSTLBSERVICE, RemovesTheOlderServiceAndAnswersOneWhenItIsAbsent)
{
    ASSERT_TRUE(CreateNamedService("Imagewright"));
    TESTRECORD record;
    // The same 1 answers a removal and an absent service, so the reading in between is what proves
    // the removal.
    EXPECT_EQ(1u, Call("IWSrvcUninst", record));
    EXPECT_FALSE(ReadConfig("Imagewright").installed);
    EXPECT_EQ(1u, Call("IWSrvcUninst", record));
    EXPECT_EQ(0u, record.Count());
}

} // namespace
