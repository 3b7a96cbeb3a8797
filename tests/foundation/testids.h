// Resource numbers that only the test program carries.
#ifndef TESTS_FOUNDATION_TESTIDS_H
#define TESTS_FOUNDATION_TESTIDS_H

#define IDS_TEST_POSITIONAL 64001
#define IDS_TEST_MISSING_FILE 64002
#define IDS_TEST_NOT_THERE 64999
#define IDR_TEST_TEXT 500

#endif
