// UUIDVAL: a 16-byte UUID in GUID layout, all zero when unset. None of its
// operations fails loudly: a failure leaves all zero bytes.
#ifndef FOUNDATION_UUIDVAL_H
#define FOUNDATION_UUIDVAL_H

#include "foundation/str.h"

#include <rpc.h>

class UUIDVAL {
public:
    // A new UUID when create is set, else all zero.
    explicit UUIDVAL(bool create = false);
    UUIDVAL(const UUIDVAL& other) = default;
    UUIDVAL& operator=(const UUIDVAL& other) = default;

    // A new UUID; all zero when the system cannot make one (a UUID that is
    // unique only on this computer is kept).
    void Create();
    // Parses "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (no braces); all zero when
    // text is not a UUID.
    void FromString(LPCSTR text);
    void Assign(const UUIDVAL& other) { *this = other; }
    void Assign(const UUID& value) { m_value = value; }
    // True when any byte is non-zero.
    bool IsSet() const;
    // The 8-4-4-4-12 hexadecimal form in upper case, without braces.
    void ToText(STR& out) const;

    const UUID& Get() const { return m_value; }

private:
    UUID m_value{};
};

#endif
