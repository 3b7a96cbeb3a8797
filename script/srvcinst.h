// The install actions of the family's two services: the QuorvanXL driver
// service and the Marivex channel service. Their binaries go to the common
// folder; the services run as their own processes, started automatically.
// On Windows 9x the actions do nothing.
#ifndef SCRIPT_SRVCINST_H
#define SCRIPT_SRVCINST_H

#include "foundation/strarray.h"
#include "script/autoinst.h"

extern const char CHANNEL_SERVICE_NAME[]; // "Marivex"

class SRVCINST : public AUTOINST {
public:
    // fileIndex: the binary's index in the client file list. accounts: who
    // may start, stop and control the service (none: the access list stays).
    SRVCINST(HWND owner, const STR& source, bool deleteSource, int fileIndex, LPCSTR serviceName, DWORD startType,
             bool install, const STRARRAY& accounts);

    // Install: copies the binary when it is newer or the service names
    // another one (stopping the service first), counts a user of it, and
    // creates or updates the service. Uninstall: drops a user; with none
    // left stops and deletes the service and deletes the binary. 16 when the
    // service manager fails.
    int Run(const AUTOINST& root) override;
    // Compares the version numbers when both files have one; equal ones, or
    // a file without, fall back to the size and time.
    bool NeedsCopy(LPCSTR source, LPCSTR target) override;

    // Called once the service is (again) in place, and before it is stopped
    // or changed. Nothing in the base.
    virtual int OnServiceStarted() { return 0; }
    virtual void OnServiceStopping() { }

protected:
    bool MustComeFromFilePath(LPCSTR) const override { return true; }

    const STR& GetServiceName() const { return m_serviceName; }

private:
    int Install();
    int Uninstall();

    int m_fileIndex;
    STR m_binaryName;
    STR m_serviceName;
    DWORD m_startType;
    bool m_install;
    STRARRAY m_accounts;
};

// The driver service "QuorvanXL" (client file 3).
class IWSRVCINST : public SRVCINST {
public:
    IWSRVCINST(HWND owner, const STR& source, bool deleteSource, const STRARRAY& accounts);
    // Starts the service and attaches the bridge to it.
    int OnServiceStarted() override;
    // Closes the bridge, stopping the service.
    void OnServiceStopping() override;
};

class IWSRVCUNINST : public SRVCINST {
public:
    explicit IWSRVCUNINST(HWND owner);
    // Closes the bridge with the service and its token.
    int OnServiceStarted() override;
};

// The channel service "Marivex" (client file 7).
class CHANNELSRVCINST : public SRVCINST {
public:
    CHANNELSRVCINST(HWND owner, const STR& source, bool deleteSource, const STRARRAY& accounts);
    // Sets the auto-run arguments and starts the service; 16 when it cannot
    // be started.
    int OnServiceStarted() override;
    // Clears the auto-run arguments.
    void OnServiceStopping() override;
};

class CHANNELSRVCUNINST : public SRVCINST {
public:
    explicit CHANNELSRVCUNINST(HWND owner);
    // Clears the auto-run arguments and stops the service.
    void OnServiceStopping() override;
};

// On Windows NT: with set, "Auto-Run Arguments" = "/Subscriber /System" in
// the Quorvan Deploy installation settings (created when missing), else that
// value goes; with set and defer, "Defer Launch" = "1", else that value goes.
void SetChannelAutoRun(bool set, bool defer);

#endif
