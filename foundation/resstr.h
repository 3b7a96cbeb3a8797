// Texts of the string table, loaded by number.
#ifndef FOUNDATION_RESSTR_H
#define FOUNDATION_RESSTR_H

#include "foundation/str.h"

// The string-table entry of the running module; empty when it is missing.
class ARESSTR : public STR {
public:
    explicit ARESSTR(UINT id);
};

// A string-table entry loaded on first use, and again while it is still empty.
class LAZYRESSTR {
public:
    explicit LAZYRESSTR(UINT id) : m_id(id) {}
    const STR& Get();
    STR GetCopy() { return Get(); }

private:
    UINT m_id;
    STR m_text;
};

// The positional template formatter over the entry, for the user's locale.
STR FormatResStr(UINT id, ...);

#endif
