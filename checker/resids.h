// String-table numbers of the checker's texts.
#ifndef CHECKER_RESIDS_H
#define CHECKER_RESIDS_H

// Summary of a check, window title, status line.
#define IDS_NO_CONFLICTS_FOUND 600
#define IDS_UNTITLED 601
#define IDS_CHECKING_FILE 602
#define IDS_TITLE_FORMAT 603
#define IDS_SAVE_CHANGES 604

// The configuration file and its dialogs.
#define IDS_CONFIG_WRITE_ERROR 605
#define IDS_CONFIG_READ_ERROR 606
#define IDS_SELECT_CONFIG_FILE 607
#define IDS_CONFIG_FILTER 608

#define IDS_CANNOT_EXIT_CHECKING 609
#define IDS_MOVE_UNCHECKED 610

// The conflicts report.
#define IDS_REPORT_ALL_FILES 611
#define IDS_REPORT_NOT_ALL_CHECKED 612
#define IDS_REPORT_FILE_NOT_CHECKED 613
#define IDS_REPORT 614
#define IDS_REPORT_FOR 615
#define IDS_REPORT_SHOWN_IN_PART 627

// The ignore lists' entry dialogs.
#define IDS_SELECT_IGNORE_FOLDER 616
#define IDS_IGNORE_FOLDER 617
#define IDS_ENTER_IGNORE_KEY 618
#define IDS_IGNORE_KEY 619

// A record's version details.
#define IDS_NO_OTHER_VERSION_INFO 620
#define IDS_NO_VERSION_INFO 621
#define IDS_VERSION_NOT_STORED 622
#define IDS_CONTENTS_NOT_STORED 623
#define IDS_UNEXPECTED_CONDITION 624

#define IDS_CHECK_COMPLETE 625
#define IDS_CHECK_CANCELLED 626

// View and tree headings.
#define IDS_FILES_TO_CHECK 629
#define IDS_PREVIOUSLY_CHECKED_FILES 630
#define IDS_SYSTEM_FILE_CONFLICTS 631
#define IDS_PROGRAM_FILE_CONFLICTS 632
#define IDS_REGISTRY_CONFLICTS 633

// The summary's three parts: file conflicts, registry conflicts, files.
#define IDS_NO_FILE_CONFLICTS 634
#define IDS_ONE_FILE_CONFLICT 635
#define IDS_FILE_CONFLICTS 636
#define IDS_NO_REGISTRY_CONFLICTS 637
#define IDS_ONE_REGISTRY_CONFLICT 638
#define IDS_REGISTRY_CONFLICTS_FOUND 639
#define IDS_IN_ONE_FILE 640
#define IDS_IN_FILES 641

#define IDS_PROPERTIES 642
#define IDS_SELECT_FILE 643
#define IDS_SELECT_FILES 644
#define IDS_ENTER_CONFIG_NAME 645
#define IDS_ENTER_REPORT_NAME 646

// Option sheet and page titles, and the option pages' warnings.
#define IDS_OPTIONS 647
#define IDS_ALL_CONFLICTS_IGNORED 649
#define IDS_ENTER_ONE_CHARACTER 650
#define IDS_INVALID_EXTENSION 651
#define IDS_IGNORE_BOTH_FILE_KINDS 652
#define IDS_NO_PROGRAM_EXTENSIONS 653
#define IDS_PROGRAM_EXTENSION 654
#define IDS_NO_SYSTEM_EXTENSIONS 655
#define IDS_SYSTEM_EXTENSION 656

// The version details' list: the CRC, then the names of version items 3 to 7.
#define IDS_CRC32 648
#define IDS_COMPANY_NAME 660
#define IDS_INTERNAL_NAME 661
#define IDS_ORIGINAL_FILENAME 662
#define IDS_PRODUCT_NAME 663
#define IDS_PRODUCT_VERSION 664

// The file kinds of the add dialog, and the one a report is saved as.
#define IDS_PACKAGES_AND_PICTURES 15020
#define IDS_PACKAGES 15021
#define IDS_PICTURES 15022
#define IDS_SELF_INSTALLING_FILES 15025
#define IDS_TEXT_DOCUMENTS 15029

// The about box's title.
#define IDS_ABOUT 7500

// The previous file list could not be written to the registry.
#define IDS_PREVIOUS_LIST_WRITE_ERROR 690

#endif
