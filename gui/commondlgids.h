// String-table numbers of the print job's and the file dialogs' texts.
#ifndef GUI_COMMONDLGIDS_H
#define GUI_COMMONDLGIDS_H

// Print job; %s is the printer's name.
#define IDS_DEFAULT_PRINTER 2006
#define IDS_REPORT_TITLE 2007
#define IDS_PAGE_NUMBER 2008
#define IDS_PRINT_ERROR 520
#define IDS_NEXT_PAGE_ERROR 521
#define IDS_START_PRINT_ERROR 523
#define IDS_END_PRINT_ERROR 524

// File dialogs.
#define IDS_ALL_FILES 358
#define IDS_TOO_MANY_FILES 368
#define IDS_FILE_DIALOG_ERROR 369

#endif
