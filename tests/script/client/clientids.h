// What tests find the command client by: the drop frame's control id and the
// titles that tell the run's progress.
#ifndef TESTS_SCRIPT_CLIENT_CLIENTIDS_H
#define TESTS_SCRIPT_CLIENT_CLIENTIDS_H

#define IDC_CLIENT_DROP 100

#define CLIENT_TITLE_STARTING "Command Client"
#define CLIENT_TITLE_RUNNING "Command Client: running"
// Followed by the run's result code in decimal.
#define CLIENT_TITLE_DONE "Command Client: done, result "

#endif
