// A frame that holds the checker's views as the main frame does, for the
// views' tests and screenshots.
#ifndef TESTS_CHECKER_VIEWFRAME_H
#define TESTS_CHECKER_VIEWFRAME_H

#include "checker/filesplit.h"
#include "gui/framewin.h"

class VIEWFRAME : public FRAMEWIN {
    DECLARE_DYNCREATE(VIEWFRAME)

public:
    // Makes and shows the frame at 900 by 640 with its views.
    static VIEWFRAME* Make();

    FILESPLIT m_views;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
};

#endif
