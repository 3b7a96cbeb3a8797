// Resource ids of the PrintFile command: the print options dialog and its
// texts, and the page furniture of a print-out.
#ifndef SCRIPT_PRINTIDS_H
#define SCRIPT_PRINTIDS_H

#define IDC_PRINT_ENTIRE_FILE 1001
#define IDC_PRINT_BRANCH 1002
#define IDC_PRINT_BRANCH_TEXT 1004
#define IDC_PRINT_FILE_INFO 1005
#define IDC_PRINT_REGISTRY_INFO 1006
#define IDC_PRINT_RECURSIVE 1007
#define IDC_PRINT_THIS_LEVEL 1008

#define IDS_PRINT_ALL_VALUES 2000
#define IDS_PRINT_KEY_VALUES 2001
#define IDS_PRINT_ALL_FILES 2002
#define IDS_PRINT_FOLDER_FILES 2003
#define IDS_PRINT_TITLE 2004
#define IDS_PRINT_CONTENTS 2005
#define IDS_PRINT_PROGRAMS 15060

#endif
