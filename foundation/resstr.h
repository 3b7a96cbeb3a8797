// Texts of the string table, loaded by number, and the system's message for
// the last error. None of them fails: a missing entry gives an empty text.
#ifndef FOUNDATION_RESSTR_H
#define FOUNDATION_RESSTR_H

#include "foundation/str.h"

// A resource identifier: a name, or a number of which only the low 16 bits
// count (the MAKEINTRESOURCE form).
class RESID {
public:
    RESID(LPCSTR name) : m_id(name) {}
    RESID(UINT number) : m_id(MAKEINTRESOURCEA(LOWORD(number))) {}
    LPCSTR Get() const { return m_id; }
    bool IsNumber() const { return IS_INTRESOURCE(m_id); }

private:
    LPCSTR m_id;
};

// A resource of module taken as text: a string-table entry (of the
// application's resources) for RT_STRING, else the resource's bytes.
class BASERESSTR : public STR {
public:
    BASERESSTR(HMODULE module, UINT id, LPCSTR type);
    HMODULE GetModule() const { return m_module; }

private:
    HMODULE m_module;
};

class RESSTR : public BASERESSTR {
public:
    RESSTR(HMODULE module, UINT id) : BASERESSTR(module, id, RT_STRING) {}
};

// The string-table entry of the running module.
class ARESSTR : public RESSTR {
public:
    explicit ARESSTR(UINT id) : RESSTR(AfxGetResourceHandle(), id) {}
};

// The entry used as a printf format with the arguments.
class FORMATRESSTR : public STR {
public:
    FORMATRESSTR(UINT id, ...);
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

// A FormatMessage text; empty when there is none. arguments is an array of
// DWORD_PTR with argumentArray, else a va_list*; with null arguments the
// inserts stay as they are. width is the line width (0: the message's own
// line breaks).
class FmtString : public STR {
public:
    // The system's message for GetLastError().
    FmtString();
    // The system's message messageId in language (0: the system's choice).
    FmtString(DWORD messageId, DWORD language);
    // Message messageId of module, else of the system.
    FmtString(DWORD messageId, HMODULE module, void* arguments, bool argumentArray, DWORD width,
              DWORD language);
    // text itself as the message.
    FmtString(LPCSTR text, void* arguments, bool argumentArray, DWORD width);

private:
    void FormatWith(DWORD flags, LPCVOID source, DWORD messageId, DWORD language, void* arguments,
                    bool argumentArray, DWORD width);
};

// The positional template formatter over the entry, for the user's locale.
STR FormatResStr(UINT id, ...);
// The same for a given locale.
STR FormatResStrFor(UINT id, LCID locale, ...);

#endif
