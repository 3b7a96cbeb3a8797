// What tests find the command client by: the drop frame's control id and the
// titles that tell the run's progress.
#ifndef TESTS_SCRIPT_CLIENT_CLIENTIDS_H
#define TESTS_SCRIPT_CLIENT_CLIENTIDS_H

#define IDC_CLIENT_DROP 100
// A line under the drop frame that names what the commands last asked of the
// client: CLIENT_ACTION_EDIT and the files' names, or CLIENT_ACTION_SUBSCRIBER.
#define IDC_CLIENT_ACTION 101
#define CLIENT_ACTION_EDIT "Editing:"
#define CLIENT_ACTION_SUBSCRIBER "Subscriber action"

#define CLIENT_TITLE_STARTING "Command Client"
#define CLIENT_TITLE_RUNNING "Command Client: running"
// Followed by the run's result code in decimal.
#define CLIENT_TITLE_DONE "Command Client: done, result "

#endif
