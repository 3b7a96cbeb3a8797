// APPLYMSGDLG: the install's messages before, during and after a package is
// installed ("APPLYMSG"): a picture, the text, an animation and the buttons
// of its kind from top to bottom, laid out for what it shows.
#ifndef INSTALL_APPLYMSGDLG_H
#define INSTALL_APPLYMSGDLG_H

#include "foundation/str.h"
#include "gui/avictrl.h"
#include "gui/dibstatic.h"
#include "install/prompts.h"
#include "mfc/afxdlgs.h"

#include <vector>

// The message the dialog posts to itself when it is drawn; then it flashes
// until it is in the foreground.
UINT ApplyMsgDrawnMessage();

// How a control follows when the dialog grows wider.
enum : int { LAYOUT_STRETCH = 0, LAYOUT_CENTRE = 1, LAYOUT_HALF_GROWTH = 2 };

// One control of the layout: its rectangle in the dialog's client area.
struct APPLYMSGDLGCTRL {
    int id;
    RECT rect;
    int horizontal;         // LAYOUT_STRETCH ...
    bool visible;
};

typedef std::vector<APPLYMSGDLGCTRL> APPLYMSGDLGCTRLARR;

class APPLYMSGDLG : public CDialog {
public:
    // The message's text, picture (shared while the dialog lives; null: the
    // default picture) and kind (MESSAGE_ASK ...).
    explicit APPLYMSGDLG(const STAGEMESSAGE& message);

    // Modeless: makes the window and returns; false when it cannot.
    bool CreateModeless();
    bool IsCancelPressed() const { return m_cancelPressed; }

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    void OnCancel() override;
    LRESULT OnDrawn(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    bool ShowsCancel() const { return m_message.kind == MESSAGE_ASK || m_message.kind == MESSAGE_DURING_CANCEL; }
    void SetUpButtons();
    void SetUpPicture();
    void SetUpAnimation();
    // The controls' rectangles for what is shown; the client width and
    // height the dialog takes.
    APPLYMSGDLGCTRLARR Layout(int& width, int& height);
    int MeasureTextHeight(int width);
    void PlaceWindow(int clientWidth, int clientHeight);

    STAGEMESSAGE m_message;
    bool m_modeless = false;
    bool m_cancelPressed = false;
    DIBSTATIC m_picture;
    AVICTRL m_animation;
};

#endif
