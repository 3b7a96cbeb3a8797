// Dialog templates, control ids and pictures of the checker's dialogs: the
// option pages and the folder dialog, the file properties page and the
// about box.
#ifndef CHECKER_DLGIDS_H
#define CHECKER_DLGIDS_H

// The option pages, in the order the sheet shows them.
#define IDD_CHECK_PAGE 105
#define IDD_SYSTEM_PAGE 102
#define IDD_PROGRAM_PAGE 103
#define IDD_FOLDER_PAGE 104
#define IDD_REGISTRY_PAGE 110

// Controls of the option pages.
#define IDC_ADD 1005
#define IDC_REMOVE 1006
#define IDC_IGNORE_FOLDERS 1007
#define IDC_ITEM_LIST 1008
#define IDC_IGNORE_VERSIONS 1009
#define IDC_IGNORE_TIMESTAMPS 1010
#define IDC_IGNORE_FILE_KIND 1011
#define IDC_IGNORE_REGISTRY 1012
#define IDC_TEMPORARY_FOLDER 1013
#define IDC_DEFAULTS 1014

// The folder-to-ignore dialog (template "CXPATHDLG").
#define IDC_PATH_FRAME 99
#define IDC_PATH_PROMPT 100
#define IDC_PATH 101
#define IDC_BROWSE 1013

// The version page of the file properties sheet.
#define IDD_VERSION_PAGE 184
#define IDC_FILE_VERSION_LABEL 100
#define IDC_DESCRIPTION_LABEL 101
#define IDC_COPYRIGHT_LABEL 102
#define IDC_OTHER_VERSION_FRAME 103
#define IDC_ITEM_NAME_LABEL 104
#define IDC_ITEM_VALUE_LABEL 105
#define IDC_FILE_VERSION 200
#define IDC_DESCRIPTION 201
#define IDC_COPYRIGHT 202
#define IDC_VERSION_ITEMS 203
#define IDC_VERSION_VALUE 204
#define IDC_PACKAGE_NAME 205
#define IDC_FOLDER 206
#define IDC_FILE_SIZE 207
#define IDC_MODIFIED 208
#define IDC_EXPLANATION 300

// The about box: its picture (an RCDATA BMP file shown in the control of
// the same number), the title and notice lines and the three links.
#define IDD_ABOUT 7400
#define IDB_ABOUT 7600
#define IDC_ABOUT_PICTURE 7600
#define IDC_ABOUT_TITLE 102
#define IDC_ABOUT_NOTICE 103
#define IDC_WEB_LINK 107
#define IDC_SALES_LINK 108
#define IDC_SUPPORT_LINK 109

// Help ids of the option pages, the folder dialog and the properties sheet.
#define HELPID_CHECK_PAGE 27
#define HELPID_SYSTEM_PAGE 28
#define HELPID_PROGRAM_PAGE 29
#define HELPID_FOLDER_PAGE 30
#define HELPID_PROPERTIES 31
#define HELPID_PATH_DIALOG 32
#define HELPID_REGISTRY_PAGE 35

#endif
