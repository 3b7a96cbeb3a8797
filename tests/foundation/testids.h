// String-table numbers that only the test program carries.
#ifndef TESTS_FOUNDATION_TESTIDS_H
#define TESTS_FOUNDATION_TESTIDS_H

#define IDS_TEST_POSITIONAL 64001

#endif
