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

// The uninstall: no uninstall information for a package and the question
// before it.
#define IDS_UNAPPLY_NO_INFORMATION 552
#define IDS_UNAPPLY_CONFIRM 1506

// The install log's lines; those that begin with "***" are failures.
#define IDS_INSTALL_DIR_CREATED 10013
#define IDS_INSTALL_DIR_CREATE_FAILED 10014
#define IDS_INSTALL_CORRUPT 10061
#define IDS_INSTALL_SHORTCUT_REMOVE_FAILED 10062
#define IDS_INSTALL_SHORTCUT_REMOVED 10063
#define IDS_INSTALL_SHORTCUT_CREATE_FAILED 10064
#define IDS_INSTALL_SHORTCUT_CREATED 10065
#define IDS_INSTALL_INI_MODIFIED 10067
#define IDS_INSTALL_FILE_CREATED 10070
#define IDS_INSTALL_FILE_CREATE_FAILED 10071
#define IDS_INSTALL_UP_TO_DATE 10072
#define IDS_INSTALL_DIR_REMOVED 10073
#define IDS_INSTALL_DIR_REMOVE_FAILED 10074
#define IDS_INSTALL_READ_ONLY_NOT_DELETED 10075
#define IDS_INSTALL_READ_ONLY_NOT_CHANGED 10076
#define IDS_INSTALL_FILE_IN_USE 10077
#define IDS_INSTALL_FILE_DELETED 10084
#define IDS_INSTALL_FILE_DELETE_FAILED 10085
#define IDS_INSTALL_VALUE_DELETE_FAILED 10086
#define IDS_INSTALL_VALUE_DELETED 10087
#define IDS_INSTALL_VALUE_NOT_IDENTICAL 10088
#define IDS_INSTALL_KEY_NOT_EMPTY 10089
#define IDS_INSTALL_KEY_DELETED 10090
#define IDS_INSTALL_KEY_DELETE_FAILED 10091
#define IDS_INSTALL_CANCELLED 10094
#define IDS_INSTALL_NO_RIGHTS 10095
#define IDS_INSTALL_USER_NOT_INSTALLED 10100
#define IDS_INSTALL_MACHINE_NOT_INSTALLED 10101
#define IDS_INSTALL_USER_NOT_REMOVED 10102
#define IDS_INSTALL_MACHINE_NOT_REMOVED 10103
// A record whose name leads outside its root, refused; a folder whose files
// are not deleted because the run keeps no record to bring them back.
#define IDS_INSTALL_NAME_OUTSIDE_ROOT 14120
#define IDS_INSTALL_FOLDER_KEPT_NO_ROLLBACK 14121

// Workstation requirements: the warnings of a system the package is not
// for and of a drive without enough space (the second of each for the
// programs that install software), and the default texts of the messages.
#define IDS_WRONG_OS 1530
#define IDS_WRONG_OS_SOFTWARE 1531
#define IDS_NO_DISK_SPACE 1532
#define IDS_NO_DISK_SPACE_SOFTWARE 1533
#define IDS_BEFORE_ASK_PROMPT 811
#define IDS_BEFORE_TELL_PROMPT 812
#define IDS_DURING_PROMPT 813
#define IDS_AFTER_PROMPT 814

// The message dialog ("APPLYMSG"): its controls, the captions of an asking
// message's buttons, its default picture and its animation.
#define IDC_APPLYMSG_TEXT 1001
#define IDC_APPLYMSG_BITMAP 1004
#define IDC_APPLYMSG_ANIMATION 1006
#define IDS_APPLYMSG_YES 15064
#define IDS_APPLYMSG_NO 15065
#define IDB_APPLYMSG_PICTURE 7
#define IDR_APPLYMSG_ANIMATION 1007

// The uninstall prompt's controls.
#define IDC_UNAPPLY_NAME 100
#define IDC_UNAPPLY_LAST 101
#define IDC_UNAPPLY_ALL 102

// A pending install of a user-specific part that failed and stays queued.
#define IDS_PENDING_FAILED 14101

#endif
