// Resource ids of the install engine's texts.
#ifndef INSTALL_RESIDS_H
#define INSTALL_RESIDS_H

// The restart after a run: the question, its caption, and the log line of
// a restart that could not be started.
#define IDS_REBOOT_PROMPT 14001
#define IDS_REBOOT_CAPTION 14002
#define IDS_REBOOT_FAILED 14003

#endif
