/*
 * Makes, parses, tests and prints a UUID held as raw bytes, with all zero as the one sign of
 * failure, so IsSet is false after a Create or FromString that failed.
 */
#include "foundation/uuidval.h"

#include "foundation/valuestr.h"

#include <algorithm>

static_assert(sizeof(UUIDVAL) == 16, "UUIDVAL is stored as the 16 bytes of a GUID");

UUIDVAL::UUIDVAL(bool create)
{
    if (create)
        Create();
}

void UUIDVAL::Create()
{
    const RPC_STATUS status = UuidCreate(&m_value);
    if (status != RPC_S_OK && status != RPC_S_UUID_LOCAL_ONLY)
        m_value = UUID{};
}

void UUIDVAL::FromString(LPCSTR text)
{
    // The call takes a non-const pointer but does not write through it.
    RPC_CSTR rpcText = reinterpret_cast<RPC_CSTR>(const_cast<LPSTR>(text));
    // A failed parse also clears the UUID held before, so no stale value survives.
    if (UuidFromStringA(rpcText, &m_value) != RPC_S_OK)
        m_value = UUID{};
}

bool UUIDVAL::IsSet() const
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&m_value);
    return std::any_of(bytes, bytes + sizeof(m_value), [](BYTE b) { return b != 0; });
}

void UUIDVAL::ToText(STR& out) const { out = UUIDSTRING(m_value, false); }
