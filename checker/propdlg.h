// PROPDLG: the properties sheet of one package's record of a file, with its
// page chain: PROPBASE (the record's package, folder, size and time), VERBASE
// (its version, description and copyright, or why they are not known) and
// VERPROPS (the list of the other version items and the CRC).
#ifndef CHECKER_PROPDLG_H
#define CHECKER_PROPDLG_H

#include "foundation/str.h"
#include "mfc/afxdlgs.h"

class CXDATA;

// A page over a record, which must outlive it.
class PROPBASE : public CPropertyPage {
public:
    PROPBASE(UINT templateId, const CXDATA& record);

    BOOL OnInitDialog() override;

protected:
    // The sheet's Help button: the sheet shows the help.
    void OnHelp();
    DECLARE_MESSAGE_MAP()

    const CXDATA& m_record;
};

class VERBASE : public PROPBASE {
public:
    explicit VERBASE(const CXDATA& record);

    BOOL OnInitDialog() override;

protected:
    // The record's stored copy gave its version strings.
    bool HasVersionStrings() const;

private:
    // Hides the version strings' controls and says why they are missing.
    void ShowExplanation();
};

class VERPROPS : public VERBASE {
public:
    explicit VERPROPS(const CXDATA& record);

    BOOL OnInitDialog() override;

protected:
    // The chosen list entry's value: the CRC or a version item.
    void OnSelectItem();
    DECLARE_MESSAGE_MAP()

private:
    void AddListItem(const STR& label, int item);

    STR m_crcLabel;
};

class PROPDLG : public CPropertySheet {
public:
    // "<entryName> Properties" over record; no Apply button.
    PROPDLG(CWnd* owner, const CXDATA& record, LPCSTR entryName);

    void OnHelp();

protected:
    DECLARE_MESSAGE_MAP()

private:
    STR m_caption;
    VERPROPS m_page;
};

// Runs the sheet over record, whose details (CRC, version strings) were
// read before. owner may be null (the main window).
void ShowFileProperties(CWnd* owner, const CXDATA& record, LPCSTR entryName);

#endif
