// VALHANDLER<T>: a data handler bound to one variable of the caller. It keeps
// the working copy of the value; Reset takes the variable's value, Store
// gives the working value back to it. The caller's variable must outlive
// the handler, which never owns it.
#ifndef GUI_VALHANDLER_H
#define GUI_VALHANDLER_H

#include "foundation/str.h"
#include "gui/dlghandler.h"

// Equality of two values of a handler's kind; texts compare as STR does.
template <class T>
inline bool ValuesEqual(const T& a, const T& b)
{
    return a == b;
}

template <>
inline bool ValuesEqual<STR>(const STR& a, const STR& b)
{
    return StrEqual(a, b);
}

template <class T>
class VALHANDLER : public DLGHANDLER {
public:
    // The working value is taken from bound by Reset, not here: bound may
    // still be unset while a derived handler is being built.
    VALHANDLER(int controlId, T* bound) : DLGHANDLER(controlId), m_value(), m_bound(bound) {}

    // True when the variable had another value.
    bool Store() override
    {
        const bool changed = !ValuesEqual(*m_bound, m_value);
        *m_bound = m_value;
        return changed;
    }
    void Reset() override { m_value = *m_bound; }

    const T& GetValue() const { return m_value; }

protected:
    T m_value;
    T* m_bound;
};

#endif
