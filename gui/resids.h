// String-table numbers and dialog-template names of the window layer.
#ifndef GUI_RESIDS_H
#define GUI_RESIDS_H

// Refusals of the dialog data handlers.
#define IDS_ACCEPTED_VALUES 401
#define IDS_MIN_ONE_CHARACTER 402
#define IDS_MIN_CHARACTERS 403
#define IDS_MAX_CHARACTERS 404
#define IDS_INVALID_DIRECTORY 519

// The title of a list's only column when the list names no columns of its own.
#define IDS_NAME_COLUMN 357

// Controls of the generic prompt templates "GENERICSTRING" and "GENERICSTRING2".
#define IDC_GENERIC_TITLE 99
#define IDC_GENERIC_TEXT 100
#define IDC_GENERIC_EDIT 101

#endif
