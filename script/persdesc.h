// The picture descriptions that give TakePicture its picture options when
// no options file is named: sets of built-in options, and whether one
// whole-drive option per fixed drive is added.
#ifndef SCRIPT_PERSDESC_H
#define SCRIPT_PERSDESC_H

#include "packagefiles/cmpdesc.h"

// No options, no drives.
class PERSDESC {
public:
    PERSDESC() = default;
    PERSDESC(const PERSDESC&) = delete;
    PERSDESC& operator=(const PERSDESC&) = delete;
    virtual ~PERSDESC() = default;

    // Whether drives are added: mode 0 none; 1 or 2 one whole-drive option
    // of kind (as CMPDESC_DEF::InitDrive) per fixed drive.
    virtual void GetDriveMode(int& mode, int& kind) const;
    // Adds the drive options that GetDriveMode asks for, in letter order.
    void AddDrives();
    // Empties list and puts a copy of each option into it, sorted.
    void CopyOptionsTo(CMPDESCS& list) const;
    const CMPDESCS& GetOptions() const { return m_options; }

protected:
    // Adds the built-in option entry (CMPDESC_DEF).
    void AddDefault(int entry);
    // The Start Menu, its Programs, Application Data and the Desktop, and on
    // Windows NT the common Start Menu, its Programs and the common Desktop.
    void AddCommonSet();

private:
    CMPDESCS m_options;
};

class STANDPERSDESC : public PERSDESC {};

// The INI files and the Program Manager groups of the Windows folder.
class INIINFDESC : public PERSDESC {
public:
    INIINFDESC();
};

// Before a program is installed: the INI set, the common set, drive C:
// without its sub-folders, the current user's registry, the System folder
// and the machine settings.
class BEFOREPICT : public INIINFDESC {
public:
    BEFOREPICT();
};

// BEFOREPICT and every fixed drive whole.
class PERSDESCPICT : public BEFOREPICT {
public:
    void GetDriveMode(int& mode, int& kind) const override;
};

// The user's desktop: the INI set, the common set and the current user's
// registry.
class PERSDESCDESK : public INIINFDESC {
public:
    PERSDESCDESK();
};

class PERSDESCDESK1 : public PERSDESCDESK {};

// PERSDESCDESK and the machine settings.
class PERSDESCDESK2 : public PERSDESCDESK {
public:
    PERSDESCDESK2();
};

#endif
