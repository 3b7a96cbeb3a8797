/*
 * Runs the start-up steps that the family's programs add to APP and connects those that ask for it
 * to the driver service. InitInstance goes on only after APP's own start-up succeeded, and the
 * destructor closes a bridge still open at the end. The two free functions serve callers that have
 * no IWAPP at hand.
 */
#include "packagefiles/iwapp.h"

#include "foundation/eventsound.h"
#include "foundation/osinfo.h"
#include "foundation/service.h"
#include "foundation/servicebridge.h"

namespace {

const char DEFAULT_PRODUCT_NAME[] = "Imagewright";
const char DRIVER_SERVICE_NAME[] = "QuorvanXL";

LPCSTR ProductName(LPCSTR name) { return name && *name ? name : DEFAULT_PRODUCT_NAME; }

} // namespace

IWAPP::IWAPP(LPCSTR mfcName, LPCSTR name, WORD productCode, const VERSION* version)
    : APP(mfcName, ProductName(name), version), m_productCode(productCode)
{
}

IWAPP::~IWAPP()
{
    if (IsServiceBridgeOpen())
        CloseServiceBridge(false, false);
}

BOOL IWAPP::InitInstance()
{
    const BOOL result = APP::InitInstance();
    if (!result)
        return result;
    SetDefaultLocale();
    EVENTSOUND start(SOUND_IWSTART, false, true, false);
    // Service control exists on the NT line only. The result is ignored, so a program starts even
    // when the service cannot be reached.
    if (IsWindowsNT() && WantsServiceNotify())
        NotifyDriverService(true);
    return result;
}

const STRARRAY& IWAPP::GetClientFileList() const
{
    // Static, so that the returned reference stays valid after the call.
    static const STRARRAY none;
    return none;
}

bool NotifyDriverService(bool startService)
{
    SCMANAGER manager(nullptr, SC_MANAGER_CONNECT);
    if (!manager.IsOk())
        return false;
    // Interactive users may only query the service and send it its own
    // controls; starting is asked for only when it is not running yet, so
    // that a running service serves them too.
    SERVICE service(DRIVER_SERVICE_NAME);
    if (!service.Open(manager, SERVICE_QUERY_STATUS | SERVICE_USER_DEFINED_CONTROL))
        return false;
    if (startService && service.QueryState() != SERVICE_RUNNING) {
        // A second handle carries the start right alone; the first one, with its query and control
        // rights, is the one the bridge gets.
        SERVICE starter(DRIVER_SERVICE_NAME);
        if (!starter.Open(manager, SERVICE_START) || !starter.Start(true))
            return false;
    }
    return AttachServiceBridge(service.Detach());
}

bool ProductCodeAllows()
{
    // The cast also gives null for an application that is not an IWAPP, which is then allowed like
    // no application at all.
    const IWAPP* app = dynamic_cast<const IWAPP*>(GetApp());
    if (!app)
        return true;
    const WORD code = app->GetProductCode();
    return code != 4 && code != 5;
}
