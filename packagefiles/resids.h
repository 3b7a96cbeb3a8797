// String-table numbers of the package-file library's texts.
#ifndef PACKAGEFILES_RESIDS_H
#define PACKAGEFILES_RESIDS_H

// Status line of block compression and expansion.
#define IDS_PACKING 15054
#define IDS_UNPACKING 15055

// Registry value texts.
#define IDS_DEFAULT_VALUE_NAME 15062
#define IDS_VALUE_NOT_SET 15063

// Picture records: the folder scan's status, the deletion set's heading and
// the display texts of the root types (15100 + type), with the forms of
// types 6 and 7 in record display paths.
#define IDS_SEARCHING_FILES 15056
#define IDS_DELETED_ITEMS 15061
#define IDS_ROOT_WINDOWS 15100
#define IDS_ROOT_SYSTEM 15101
#define IDS_ROOT_DESKTOP 15102
#define IDS_ROOT_COMMON_DESKTOP 15103
#define IDS_ROOT_START_MENU 15104
#define IDS_ROOT_COMMON_START_MENU 15105
#define IDS_ROOT_PROGRAMS 15106
#define IDS_ROOT_COMMON_PROGRAMS 15107
#define IDS_ROOT_APPLICATION_DATA 15108
#define IDS_ROOT_RECENT 15109
#define IDS_ROOT_REGISTRY_CLASSES 15110
#define IDS_ROOT_REGISTRY_CURRENT_USER 15111
#define IDS_ROOT_REGISTRY_USERS 15112
#define IDS_ROOT_REGISTRY_MACHINE 15113
#define IDS_ROOT_OTHER 15114
#define IDS_ROOT_PROGRAMS_PATH 15117
#define IDS_ROOT_COMMON_PROGRAMS_PATH 15118

// The built-in rules text, used when the rules file cannot be read.
#define IDR_DEFAULT_RULES 806

// Picture descriptions: a custom picture-options file that cannot be read,
// and the sub-folder texts of their display texts.
#define IDS_FILE_WRONG_FORMAT 541
#define IDS_DESC_SUB_FOLDERS 15115
#define IDS_DESC_ALL_SUB_FOLDERS 15116

// Opening family files: the messages of the open statuses, the checks before
// opening, and the progress texts of reading and writing.
#define IDS_FILE_CORRUPT 550
#define IDS_FILE_IN_USE 551
#define IDS_FILE_NEWER_FORMAT 580
#define IDS_NO_FILE_NAME 563
#define IDS_CONFIRM_OVERWRITE 1505
#define IDS_READING_INFORMATION 15040
#define IDS_HEADER_INFORMATION 15047

// Making packages: the progress texts of pictures, comparing, merging and
// repacking.
#define IDS_READING 15041
#define IDS_WRITING 15042
#define IDS_FORMATTING 15043
#define IDS_COMPRESSING_DOTS 15044
#define IDS_COMPACTING 15045
#define IDS_FILE_STORAGE 15046
#define IDS_CURRENT_DATA 15048
#define IDS_CURRENT_ACTION 15049
#define IDS_REGISTRY_INFORMATION 15050
#define IDS_RECORD_NUMBER 15051
#define IDS_FIXING_UP 15052
#define IDS_COMPRESSING 15053

// Workstation requirements whose messages and bitmap names pass what their
// layout can hold.
#define IDS_REQUIREMENTS_TOO_LONG 1534

// Self-installing files: no folder could take a support file; none that
// only administrators can change could take one that every user runs.
#define IDS_SUPPORT_FILE_FAILED 577
#define IDS_SUPPORT_FOLDER_UNSAFE 578

// Applying a registry picture: what was written and what could not be.
#define IDS_REG_CREATED_TEXT 10050
#define IDS_REG_CREATED_BINARY 10051
#define IDS_REG_CHANGED_TEXT 10052
#define IDS_REG_CHANGED_BINARY 10053
#define IDS_REG_KEY_CREATED 10054
#define IDS_REG_CREATE_TEXT_FAILED 10055
#define IDS_REG_CREATE_BINARY_FAILED 10056
#define IDS_REG_CHANGE_TEXT_FAILED 10057
#define IDS_REG_CHANGE_BINARY_FAILED 10058
#define IDS_REG_KEY_CREATE_FAILED 10059
#define IDS_REG_KEY_OPEN_FAILED 10060
#define IDS_REG_KEY_PROTECTED 10078
#define IDS_REG_VALUE_PROTECTED 10079
#define IDS_REG_KEY_OPEN_DENIED 10080
#define IDS_REG_KEY_CREATE_DENIED 10081
#define IDS_REG_KEY_RESERVED 10082
#define IDS_REG_KEY_AT_ROOT 10083

#endif
