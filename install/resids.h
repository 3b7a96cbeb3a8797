// Resource ids of the install engine's texts.
#ifndef INSTALL_RESIDS_H
#define INSTALL_RESIDS_H

// The restart after a run: the question, its caption, and the log line of
// a restart that could not be started.
#define IDS_REBOOT_PROMPT 14001
#define IDS_REBOOT_CAPTION 14002
#define IDS_REBOOT_FAILED 14003

// Package variables: the warnings of a variable without a sound value, and
// the value prompt's controls and cancel question.
#define IDS_VARIABLE_NOT_DEFINED 566
#define IDS_VARIABLE_NOT_CORRECT 567
#define IDS_VARPROMPT_CAPTION 4033
#define IDS_VARPROMPT_CANCEL 4034
#define IDC_VARPROMPT_TEXT 701
#define IDC_VARPROMPT_BROWSE 702
#define IDC_VARPROMPT_VALUE 703

// The uninstall: no uninstall information for a package, the question
// before it, and a record whose name leads outside its root, refused.
#define IDS_UNAPPLY_NO_INFORMATION 552
#define IDS_UNAPPLY_CONFIRM 1506
#define IDS_INSTALL_NAME_OUTSIDE_ROOT 14120

// The uninstall prompt's controls.
#define IDC_UNAPPLY_NAME 100
#define IDC_UNAPPLY_LAST 101
#define IDC_UNAPPLY_ALL 102

// A pending install of a user-specific part that failed and stays queued.
#define IDS_PENDING_FAILED 14101

#endif
