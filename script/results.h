// The result codes of the command layer that its own code names. The text of
// code c is string-table entry 10200 + c (ResultText).
#ifndef SCRIPT_RESULTS_H
#define SCRIPT_RESULTS_H

enum : int {
    RESULT_SUCCESS = 0,
    RESULT_DECLINED = 2,
    RESULT_OVERWRITE = 5,
    RESULT_INSTALL_ERROR = 7,
    RESULT_ACCESS_ERROR = 8,
    RESULT_CORRUPT = 9,
    RESULT_NO_FILE = 10,
    RESULT_ENVIRONMENT = 12,
    RESULT_SCRIPT_TWICE = 13,
    RESULT_UNIMPLEMENTED = 14,
    RESULT_INVALID_COMMAND = 15,
    RESULT_SERVICE_ERROR = 16,
    RESULT_PERMISSION_DENIED = 17,
    RESULT_CANCELLED = 22,
    RESULT_POLICY = 33,
    RESULT_LAST = 34,
};

// String-table numbers of the runner's texts.
#define IDS_PLAY_SCRIPT_QUESTION 9051
#define IDS_PLAY_SCRIPT_CAPTION 9052
#define IDS_LINE_INTERPRETED 9053
#define IDS_LINE 9054

#endif
