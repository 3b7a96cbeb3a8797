// Resource numbers of the bitmap, animation and background-task windows.
#ifndef GUI_TASKRESIDS_H
#define GUI_TASKRESIDS_H

// "The stored bitmap is corrupt.\n\nPlease reload the bitmap."
#define IDS_BITMAP_CORRUPT 574

// The pointing hand for systems without one of their own.
#define IDC_HANDCURSOR 10

// The progress dialog with animation and document name, and its animation.
#define IDD_PRINTTASKDLG 140
#define IDR_TASKANIM 102

// Controls of the progress dialogs.
#define IDC_TASKANIM 1000
#define IDC_TASKDOCUMENT 1001
#define IDC_TASKSTATUS 1002

// The five status lines of the cancel dialogs: IDC_CANCELTEXT0 + line.
#define IDC_CANCELTEXT0 100

#endif
