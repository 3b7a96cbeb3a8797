// Handlers of choices: a check box (boolHANDLER), a combo box by item
// position (STRLIST_NDXHANDLER) or by text (STRLIST_STRHANDLER), a group of
// radio buttons (RADIOHANDLER), and DLGENABLER, which holds no value but
// enables a control while one of one or two buttons is checked.
#ifndef GUI_CHOICEHANDLER_H
#define GUI_CHOICEHANDLER_H

#include "foundation/strarray.h"
#include "gui/valhandler.h"

class boolHANDLER : public VALHANDLER<bool> {
public:
    boolHANDLER(int controlId, bool* bound) : VALHANDLER<bool>(controlId, bound) {}

    void Load(CWnd& dialog) override;
    // Checked: any state but unchecked.
    bool Validate(CWnd& dialog) override;
    // A click on a check box that does not check itself toggles it.
    void Enable(CWnd& dialog, int commandId) override;
};

class STRLIST_NDXHANDLER : public VALHANDLER<int> {
public:
    // list is the caller's and must outlive the handler.
    STRLIST_NDXHANDLER(int controlId, int* bound, const STRARRAY* list)
        : VALHANDLER<int>(controlId, bound), m_list(list)
    {
    }

    // The list's items in order, then the working index selected.
    void Load(CWnd& dialog) override;
    // The selected position, -1 for none.
    bool Validate(CWnd& dialog) override;

protected:
    const STRARRAY* m_list;
};

class STRLIST_STRHANDLER : public STRLIST_NDXHANDLER {
public:
    STRLIST_STRHANDLER(int controlId, STR* bound, const STRARRAY* list);

    // With no item selected, the working text is typed into the box.
    void Load(CWnd& dialog) override;
    bool Validate(CWnd& dialog) override;
    // The bound text, and its position in the list (-1 when absent).
    void Reset() override;
    // True when the text changed, else whether the position did.
    bool Store() override;

private:
    STR* m_boundText;
    STR m_text;
    int m_index = -1;   // the base's bound position
};

class RADIOHANDLER : public VALHANDLER<int> {
public:
    // Buttons firstId..lastId stand for baseValue, baseValue + 1, ...
    RADIOHANDLER(int firstId, int* bound, int baseValue, int lastId)
        : VALHANDLER<int>(firstId, bound), m_bias(firstId - baseValue), m_lastId(lastId)
    {
    }

    void Load(CWnd& dialog) override;
    // The first checked button; the value stays when none is checked.
    bool Validate(CWnd& dialog) override;
    // A click on a button of the group chooses it.
    void Enable(CWnd& dialog, int commandId) override;

private:
    int m_bias;
    int m_lastId;
};

class DLGENABLER : public DLGHANDLER {
public:
    // Enables control targetId while button firstId (or secondId, when not
    // 0) is checked; with enableWhenChecked false, while neither is.
    DLGENABLER(int targetId, int firstId, bool enableWhenChecked, int secondId = 0)
        : DLGHANDLER(targetId), m_enableWhenChecked(enableWhenChecked), m_firstId(firstId), m_secondId(secondId)
    {
    }

    bool Store() override { return false; }
    void Reset() override {}
    bool Validate(CWnd&) override { return true; }
    void Load(CWnd& dialog) override;
    void Enable(CWnd& dialog, int commandId) override;

private:
    bool m_enableWhenChecked;
    int m_firstId;
    int m_secondId;
};

#endif
