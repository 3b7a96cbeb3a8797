// Resource numbers that only the test program carries.
#ifndef TESTS_FOUNDATION_TESTIDS_H
#define TESTS_FOUNDATION_TESTIDS_H

#define IDS_TEST_POSITIONAL 64001
#define IDS_TEST_MISSING_FILE 64002
#define IDS_TEST_NOT_THERE 64999
#define IDR_TEST_TEXT 500

// Resources of the small-services tests.
#define IDR_TEST_RESDATA 600
#define IDR_TEST_EMPTY_RESDATA 601
#define IDI_TEST_TRAY 602

#endif
