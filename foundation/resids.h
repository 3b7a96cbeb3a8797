// String-table numbers of the foundation library's texts.
#ifndef FOUNDATION_RESIDS_H
#define FOUNDATION_RESIDS_H

#define IDS_VERIFY 351
#define IDS_INFORMATION 352
#define IDS_BYTE_COUNT 15010
#define IDS_BYTE_COUNT_PARENTHESISED 15015
#define IDS_SIZE_IN_KB 15016

#endif
