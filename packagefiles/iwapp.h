// IWAPP: the application class of every program of the family. It adds to
// APP the product code, the start sound and, for the programs that ask for
// it, the notification of the family's driver service at start-up.
#ifndef PACKAGEFILES_IWAPP_H
#define PACKAGEFILES_IWAPP_H

#include "foundation/app.h"
#include "foundation/strarray.h"

class IWAPP : public APP {
public:
    // name null or empty: "Imagewright".
    IWAPP(LPCSTR mfcName, LPCSTR name, WORD productCode, const VERSION* version = nullptr);
    // Closes the bridge to the driver service when one is open.
    ~IWAPP() override;

    // APP's start-up, the user's locale, the start sound and, on Windows NT
    // when WantsServiceNotify, NotifyDriverService. Zero ends the program.
    BOOL InitInstance() override;

    WORD GetProductCode() const { return m_productCode; }
    // The files of the family's client software; empty while this program
    // installs no client.
    virtual const STRARRAY& GetClientFileList() const;

    bool AreSoundsEnabled() const override { return true; }
    // Empty: the events play as the application's own sound events.
    STR GetSoundFolder() const override { return STR(); }
    // Whether start-up notifies the driver service and attaches the bridge.
    virtual bool WantsServiceNotify() const { return false; }

private:
    WORD m_productCode;
};

// Opens the driver service "QuorvanXL", starting it first when startService,
// and attaches the service bridge to it. False when the service cannot be
// opened or started, or the bridge does not open. Shows nothing.
bool NotifyDriverService(bool startService);

// Whether the running program's product code allows the engine's optional
// services: every code but 4 and 5 (true without an application).
bool ProductCodeAllows();

#endif
