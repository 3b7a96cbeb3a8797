#include "foundation/resstr.h"

ARESSTR::ARESSTR(UINT id) { LoadString(id); }

const STR& LAZYRESSTR::Get()
{
    if (m_text.IsEmpty())
        m_text.LoadString(m_id);
    return m_text;
}

STR FormatResStr(UINT id, ...)
{
    va_list args;
    va_start(args, id);
    STR text = STR::FormatLocaleV(ARESSTR(id), LOCALE_USER_DEFAULT, args);
    va_end(args);
    return text;
}
