// The class library's own command and window ids. Plain definitions only, so
// that resource scripts can include this file too.
#ifndef MFC_AFXRES_H
#define MFC_AFXRES_H

// A status bar pane without a command: it takes the room the others leave.
#ifndef ID_SEPARATOR
#define ID_SEPARATOR 0
#endif

#ifndef ID_FILE_NEW
#define ID_FILE_NEW 0xE100
#endif
#ifndef ID_WINDOW_SPLIT
#define ID_WINDOW_SPLIT 0xE135
#endif
#ifndef ID_APP_ABOUT
#define ID_APP_ABOUT 0xE140
#endif
#ifndef ID_APP_EXIT
#define ID_APP_EXIT 0xE141
#endif
#ifndef ID_HELP_FINDER
#define ID_HELP_FINDER 0xE143
#endif
#ifndef ID_HELP
#define ID_HELP 0xE146
#endif

// The bars' toggles carry the ids of the bars they show and hide.
#ifndef ID_VIEW_TOOLBAR
#define ID_VIEW_TOOLBAR 0xE800
#endif
#ifndef ID_VIEW_STATUS_BAR
#define ID_VIEW_STATUS_BAR 0xE801
#endif

#ifndef AFX_IDW_TOOLBAR
#define AFX_IDW_TOOLBAR 0xE800
#endif
#ifndef AFX_IDW_STATUS_BAR
#define AFX_IDW_STATUS_BAR 0xE801
#endif

#endif
