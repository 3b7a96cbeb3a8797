// String-table numbers of the installation library's texts.
#ifndef INSTLIB_INSTLIBIDS_H
#define INSTLIB_INSTLIBIDS_H

// %s is the service's name.
#define IDS_SERVICE_NOT_INSTALLED 950
#define IDS_SERVICE_NOT_REMOVED 951

#endif
