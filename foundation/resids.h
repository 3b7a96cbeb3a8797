// String-table numbers of the foundation library's texts.
#ifndef FOUNDATION_RESIDS_H
#define FOUNDATION_RESIDS_H

#define IDS_VERIFY 351
#define IDS_INFORMATION 352
#define IDS_NOT_IMPLEMENTED 353
#define IDS_VERSION_WORD 362
#define IDS_NO_ACTION 511
#define IDS_BYTE_COUNT 15010
#define IDS_BYTE_COUNT_PARENTHESISED 15015
#define IDS_SIZE_IN_KB 15016

#define IDS_UNABLE_TO_READ_FILE 534

// Disk file messages; %s is the file name.
#define IDS_FILE_WRITE_ERROR 505
#define IDS_FILE_CREATE_ERROR 506
#define IDS_FILE_OPEN_ERROR 507
#define IDS_FILE_DOES_NOT_EXIST 515
#define IDS_FILE_DELETE_ERROR 517
#define IDS_FILE_NOT_OPEN_FOR_WRITING 532
#define IDS_FILE_CLOSE_ERROR 535
#define IDS_FILE_GET_ATTRIBUTES_ERROR 538
#define IDS_FILE_SET_ATTRIBUTES_ERROR 539
#define IDS_FILE_DISK_FULL 544
#define IDS_FILE_READ_ONLY 545
#define IDS_FILE_ACCESS_DENIED 546
#define IDS_NO_HELP_FILE 547

// Type names of the shell information when the shell has none.
#define IDS_FOLDER_TYPE 354
#define IDS_EXTENSION_FILE_TYPE 355
#define IDS_FILE_TYPE 356

// Folder messages; %s is the folder name.
#define IDS_CREATE_FOLDER_ACCESS_DENIED 501
#define IDS_CREATE_FOLDER_INVALID_PATH 502
#define IDS_FOLDER_MISSING 514
#define IDS_REMOVE_FOLDER_FAILED 518
#define IDS_NO_FOLDER_NAME 543

// INI files: %s the file name, then %s the section name.
#define IDS_INI_SECTION_MISSING 540

// The log's session lines.
#define IDS_LOG_STARTED 9001
#define IDS_LOG_USER 9002
#define IDS_LOG_WORKSTATION 9003
#define IDS_LOG_ENDED 9004
#define IDS_LOG_VERSION 9005

#endif
