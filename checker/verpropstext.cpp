/*
 * Chooses and formats display strings from version data, without reading the file or touching a
 * window.
 */
#include "checker/verpropstext.h"

#include "checker/cxentrydata.h"
#include "checker/resids.h"
#include "foundation/resstr.h"

#include <cstdio>

STR VersionItemLabel(int index)
{
    static const UINT LABELS[] = {IDS_COMPANY_NAME, IDS_INTERNAL_NAME, IDS_ORIGINAL_FILENAME, IDS_PRODUCT_NAME,
                                  IDS_PRODUCT_VERSION};
    const int first = VERSTRINGS::ITEM_COMPANY;
    if (index < first || index > VERSTRINGS::ITEM_PRODUCT_VERSION)
        return STR();
    // The table starts at ITEM_COMPANY, so index 3 takes entry 0 and index 7 entry 4.
    return ARESSTR(LABELS[index - first]);
}

STR CrcText(DWORD crc)
{
    if (crc == 0)
        return STR();
    char text[16];
    // Pads with spaces, not zeros: 0x1A2B gives four spaces and 1A2B.
    snprintf(text, sizeof text, "%8lX", crc);
    return text;
}

STR VersionExplanation(const VERSTRINGS& version, bool stored)
{
    // The state is tested before stored, so a file known to have no version information says so
    // even without a stored copy.
    UINT reason = IDS_UNEXPECTED_CONDITION;
    if (version.state == VERSTRINGS::STATE_NO_VERSION)
        reason = IDS_NO_VERSION_INFO;
    else if (version.state == VERSTRINGS::STATE_NOT_STORED)
        reason = IDS_VERSION_NOT_STORED;
    else if (!stored)
        reason = IDS_CONTENTS_NOT_STORED;
    STR text = ARESSTR(IDS_NO_OTHER_VERSION_INFO);
    text += ARESSTR(reason);
    return text;
}
