// Command ids of the checker's menus, accelerators, tool bar and context
// menus, and the ids of the menus, accelerator table and tool bar that carry
// them. The class library's own commands (new, exit, about, help, the bars'
// toggles) keep the class library's numbers.
#ifndef CHECKER_CMDIDS_H
#define CHECKER_CMDIDS_H

#include "mfc/afxres.h"

// Menus, accelerators and tool bar.
#define IDR_MAINFRAME 1
#define IDR_PROFESSIONAL_FILE_MENU 195
#define IDR_DETAIL_CONTEXT 176
#define IDR_FILE_CONTEXT 177
#define IDR_ENTRY_CONTEXT 178

// The checker's commands.
#define ID_FILE_REMOVE 32771
#define ID_FILE_ADD 32774
#define ID_CHECK_OPTIONS 32778
#define ID_CHECK_START 32779
#define ID_CHECK_STOP 32780
#define ID_FILE_MOVE 32786
#define ID_FILE_CONFLICT_REPORT 32788
#define ID_DETAIL_PROPERTIES 32790
#define ID_CHECK_REPORT 32791
#define ID_ENTRY_CONFLICT_REPORT 32802
#define ID_FILE_SAVE_CONFIG 32804
#define ID_FILE_OPEN_CONFIG 32806
#define ID_FILE_SAVE_CONFIG_AS 32807
#define ID_HELP_USERS_GUIDE 32808

#endif
