// The installers of the family's client: each builds the install actions of
// the parts asked for and runs them in order until one fails.
#ifndef SCRIPT_CLIENTINSTALLER_H
#define SCRIPT_CLIENTINSTALLER_H

#include "foundation/strarray.h"

class CMDOWNER;
class SCRIPTCONTEXT;

// The parts of the client an installer takes care of.
struct CLIENTPARTS {
    bool client = false;
    bool shellExtension = false;
    bool service = false;
    bool subscriber = false;
};

class BASEINSTALLER {
public:
    virtual ~BASEINSTALLER() = default;

    // The account the services run as; empty texts (the services' default
    // account). Always true.
    virtual bool GetServiceAccount(STR& user, STR& password, STR& domain);
    // Installs the parts from the source folder into the client folder:
    // the driver service, the client files, the shell extension, the
    // subscriber part. A result code of the command layer.
    virtual int Install(CMDOWNER* owner, SCRIPTCONTEXT& context);
    // Takes the parts off: 10 when the client folder does not exist.
    virtual int Uninstall(CMDOWNER* owner, SCRIPTCONTEXT& context);

protected:
    BASEINSTALLER(bool install, const STR& folder, const STR& source, const STRARRAY& accounts, bool deleteSource,
                  const CLIENTPARTS& parts, bool reboot);

    bool m_install;
    STR m_folder;
    STR m_source;
    STRARRAY m_accounts;
    bool m_deleteSource;
    CLIENTPARTS m_parts;
    bool m_reboot;
};

class CLIENTINSTALLER : public BASEINSTALLER {
public:
    CLIENTINSTALLER(const STR& folder, const STR& source, bool deleteSource, const CLIENTPARTS& parts, bool reboot,
                    const STRARRAY& accounts);
};

class CLIENTUNINSTALLER : public BASEINSTALLER {
public:
    CLIENTUNINSTALLER(const STR& folder, const CLIENTPARTS& parts);
};

#endif
