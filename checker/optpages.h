// The pages of the options sheet. Each edits the one options record the
// sheet was opened on: CHKPG the switches and the temporary folder, the list
// pages (LISTBASE) a list of the record with Add, Remove and Defaults.
// Switches reach the record when the sheet is closed with OK; list edits at
// once (the record is the sheet's copy, saved only on OK).
#ifndef CHECKER_OPTPAGES_H
#define CHECKER_OPTPAGES_H

#include "gui/proppage.h"

class CXOPTIONS;
class EXTS;
class SSTRARRAY;
class STR;

// The common base of the checker's property pages.
class PROPPAGEBASE : public PROPPAGE {
public:
    PROPPAGEBASE(UINT templateId, int helpId);
};

// A page over an options record, which must outlive the page. On OK every
// page of the sheet stores its controls first, then the checks of every
// page run on the whole record, so that each sees the switches of the
// others and a page the user never opened is checked too.
class OPTPGBASE : public PROPPAGEBASE {
public:
    OPTPGBASE(UINT templateId, int helpId, CXOPTIONS* options);

    // The page's checks on the whole record; false (after a warning owned
    // by owner) keeps the sheet open on this page.
    virtual bool Validate(HWND owner);

    BOOL OnApply() override;

protected:
    // The record's values into the working values and the controls, after
    // the page changed the record itself.
    void RefreshControls();

    CXOPTIONS* m_options;

private:
    // Validates and stores the controls of every page of sheet that has a
    // window; false, that page shown, when a control was refused.
    static bool StoreSheetPages(CPropertySheet& sheet);
    // Every page's checks; false, that page shown, at the first refusal.
    static bool ValidateSheetPages(CPropertySheet& sheet);
};

// The check page: three switches and the temporary folder.
class CHKPG : public OPTPGBASE {
public:
    explicit CHKPG(CXOPTIONS* options);

    bool Validate(HWND owner) override;

protected:
    // Folder and version conflicts counted, timestamps compared by CRC,
    // "%TEMP%" for temporary files.
    void OnDefaults();
    DECLARE_MESSAGE_MAP()
};

// A page that edits one sorted list of the record in its list box.
class LISTBASE : public OPTPGBASE {
public:
    LISTBASE(UINT templateId, int helpId, CXOPTIONS* options);

    BOOL OnInitDialog() override;

    // The list the page edits.
    virtual SSTRARRAY& GetList() = 0;
    // Asks the user for a new item; false when the user gave up.
    virtual bool AskNewItem(STR& text) = 0;
    // Puts the page's switch back to its default (Defaults was pressed).
    virtual void ResetSwitch() = 0;

protected:
    // After every change of the list.
    virtual void OnListChanged() {}

    // A new item not yet listed goes to its sorted place in both lists.
    void OnAdd();
    // The selected item leaves both lists.
    void OnRemove();
    // The list and the switch go back to their defaults.
    void OnDefaults();
    void UpdateRemoveButton();
    DECLARE_MESSAGE_MAP()

private:
    void FillListBox();
};

// The system and program file pages: an extension list and its switch.
class EXTBASE : public LISTBASE {
public:
    // titleId: the caption of the dialog that asks for an extension.
    EXTBASE(UINT templateId, int helpId, CXOPTIONS* options, EXTS* extensions, UINT titleId);

    SSTRARRAY& GetList() override;
    // A valid extension, without its dot and in capitals; an invalid one is
    // refused with a warning and asked again with the text typed.
    bool AskNewItem(STR& text) override;
    // The default extensions with the switch clear.
    void ResetSwitch() override;

protected:
    EXTS* m_extensions;

private:
    UINT m_titleId;
};

class SYSPG : public EXTBASE {
public:
    explicit SYSPG(CXOPTIONS* options);

    bool Validate(HWND owner) override;
};

class EXEPG : public EXTBASE {
public:
    explicit EXEPG(CXOPTIONS* options);

    bool Validate(HWND owner) override;
};

// The folders to ignore.
class FLDPG : public LISTBASE {
public:
    explicit FLDPG(CXOPTIONS* options);

    SSTRARRAY& GetList() override;
    // A folder from the folder-to-ignore dialog, trimmed of blanks.
    bool AskNewItem(STR& text) override;
    void ResetSwitch() override {}

protected:
    void OnListChanged() override;
};

// The registry keys to ignore and the registry switch.
class REGPG : public LISTBASE {
public:
    explicit REGPG(CXOPTIONS* options);

    SSTRARRAY& GetList() override;
    // A key with one leading backslash and none at its end.
    bool AskNewItem(STR& text) override;
    // Registry conflicts counted again.
    void ResetSwitch() override;

protected:
    void OnListChanged() override;
};

#endif
