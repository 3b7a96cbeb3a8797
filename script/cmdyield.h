// The command layer's pause and abort check, which every script line and
// every long command consult, and the yielders that show a long command's
// progress by animating the owner's notification-area icon.
#ifndef SCRIPT_CMDYIELD_H
#define SCRIPT_CMDYIELD_H

#include "foundation/icoyld.h"

class CMDOWNER;

// Process-wide flags, both clear at start; the client's own user interface
// sets them.
void SetCommandLayerPaused(bool paused);
void SetCommandLayerAborted(bool aborted);
// While paused, pumps the thread's messages; then true unless aborted.
bool CommandLayerContinue();
// The paused flag; beeps first when it is set.
bool CommandLayerPaused();

// The icon resources of the yielders' animations, eight frames each, and the
// application icon "A" that shows between them.
enum : int {
    ICON_PICTURE_FIRST = 160,
    ICON_DIFF_FIRST = 168,
    ICON_DIST_FIRST = 176,
    ICON_REMOVE_FIRST = 192,
    ANIMATION_FRAMES = 8,
};
extern const char REST_ICON_NAME[];

// A yielder on the owner that animates its notification-area icon. Its own
// polls pump messages without disabling the owner; the rest icon shows again
// when it ends after an animation.
class TBYIELD : public ICOYLD {
public:
    TBYIELD(CMDOWNER* owner, const LPCSTR* frames);
    ~TBYIELD() override;

    BASEYIELDER* CreateTarget() override;
    void ShowIcon(LPCSTR icon) override;
    // Not aborted, and the command layer's check says go on.
    bool ExtraContinue() override;

private:
    CMDOWNER* m_cmdOwner;
};

// TakePicture.
class TBPICTYIELD : public TBYIELD {
public:
    explicit TBPICTYIELD(CMDOWNER* owner);
};

// FindChanges and SplitFile.
class TBDIFFYIELD : public TBYIELD {
public:
    explicit TBDIFFYIELD(CMDOWNER* owner);
};

// ApplyFile: the first frame only after 151 ms, so that a quick install never
// changes the icon.
class TBDISTYIELD : public TBYIELD {
public:
    explicit TBDISTYIELD(CMDOWNER* owner);
    bool StartsAtOnce() const override { return false; }
};

// UnapplyFile.
class TBREMOVEYIELD : public TBYIELD {
public:
    explicit TBREMOVEYIELD(CMDOWNER* owner);
};

#endif
