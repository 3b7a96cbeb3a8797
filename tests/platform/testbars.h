// Ids of the tool bar, menu, accelerators and commands of the control-bar tests.
#ifndef TESTS_PLATFORM_TESTBARS_H
#define TESTS_PLATFORM_TESTBARS_H

#define IDR_TEST_FRAME 300
#define IDR_TEST_BROKEN_TOOLBAR 301
#define ID_TEST_ADD 41001
#define ID_TEST_REMOVE 41002
#define ID_TEST_START 41003
#define ID_TEST_STOP 41004
#define ID_TEST_NO_HANDLER 41005
#define IDC_TEST_PROGRESS 41100

#endif
