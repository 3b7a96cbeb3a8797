// Resource numbers of the window layer's test dialogs.
#ifndef TESTS_GUI_TESTIDS_H
#define TESTS_GUI_TESTIDS_H

// Plain macros, which a resource script can include as well as C++ code. Dialogs start at 300, the
// string is 310 and controls start at 1001.
#define IDD_HANDLERS 300
#define IDD_PAGE_TEXT 301
#define IDD_PAGE_CHECK 302
#define IDS_PAGE_TEXT 310

#define IDC_EDIT 1001
#define IDC_EDIT2 1002
#define IDC_PLAIN_CHECK 1003
#define IDC_AUTO_CHECK 1004
#define IDC_DROPLIST 1005
#define IDC_DROPDOWN 1006
#define IDC_RADIO1 1010
#define IDC_RADIO2 1011
#define IDC_RADIO3 1012
#define IDC_TARGET 1020
#define IDC_LABEL 1021
#define IDC_PICTURE 1022

#endif
