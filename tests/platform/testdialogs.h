// Resource numbers of the window-core tests' dialogs.
#ifndef TESTS_PLATFORM_TESTDIALOGS_H
#define TESTS_PLATFORM_TESTDIALOGS_H

#define IDD_TEST_DIALOG 200
#define IDD_TEST_PAGE1 201
#define IDD_TEST_PAGE2 202
#define IDC_TEST_EDIT 1001
#define IDC_TEST_CHECK 1002

#endif
