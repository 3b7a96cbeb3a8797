// DIBSTATIC: a static control that paints a device-independent bitmap over
// its own content, filling the control (less a one-pixel margin when inset).
#ifndef GUI_DIBSTATIC_H
#define GUI_DIBSTATIC_H

#include "gui/iwsdib.h"
#include "mfc/afxcmn.h"

class DIBSTATIC : public CStatic {
public:
    DIBSTATIC() = default;
    ~DIBSTATIC() override;

    // Shows the RCDATA resource id, a bitmap of the control's own. False, no
    // picture shown, when it cannot be loaded.
    bool LoadBitmap(UINT id);
    // Shows bitmap (null: none), which the caller keeps and must keep alive
    // while it is shown; a bitmap of the control's own is deleted.
    void SetBitmap(IWSDIB* bitmap);
    void SetInset(bool inset) { m_inset = inset; }
    // The space the picture needs: (0, 0, width, height), one pixel larger on
    // every side when inset. False and an empty rectangle without a picture.
    bool GetBitmapRect(RECT& rect) const;

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void DropBitmap();

    bool m_ownsBitmap = false;
    bool m_inset = false;
    IWSDIB* m_bitmap = nullptr;
};

#endif
