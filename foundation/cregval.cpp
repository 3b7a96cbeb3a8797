#include "foundation/regkey.h"

#include "foundation/impwrappers.h"

#include <algorithm>
#include <cstring>

namespace {

STR NameOrEmpty(const STR* name)
{
    return name ? *name : STR();
}

}  // namespace

CREGVAL::CREGVAL(const STR* fullKeyPath, const STR* name, bool create, bool readOnly)
    : m_key(fullKeyPath, create, readOnly), m_name(NameOrEmpty(name))
{
}

CREGVAL::CREGVAL(HKEY openKey, const STR* name) : m_key(openKey, true), m_name(NameOrEmpty(name))
{
}

CREGVAL::CREGVAL(const CREGKEY& key, const STR* name) : m_key(key), m_name(NameOrEmpty(name))
{
}

CREGVAL::CREGVAL(const CREGVAL& other)
    : m_key(other.m_key), m_name(other.m_name), m_loaded(other.m_loaded), m_type(other.m_type),
      m_size(other.m_size), m_hasData(other.m_hasData), m_text(other.m_text),
      m_dword(other.m_dword), m_bytes(other.m_bytes)
{
    m_strings.Assign(other.m_strings);
}

CREGVAL& CREGVAL::operator=(const CREGVAL& other)
{
    if (this == &other)
        return *this;
    m_key = other.m_key;
    m_name = other.m_name;
    m_loaded = other.m_loaded;
    m_type = other.m_type;
    m_size = other.m_size;
    m_hasData = other.m_hasData;
    m_text = other.m_text;
    m_dword = other.m_dword;
    m_strings.Assign(other.m_strings);
    m_bytes = other.m_bytes;
    return *this;
}

bool CREGVAL::ReadData()
{
    FreeData();
    m_loaded = false;
    m_type = 0;
    m_size = 0;
    HKEY key = m_key.GetHandle();
    if (!key)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    if (ImpRegQueryValueEx(key, m_name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    m_loaded = true;
    m_type = type;
    m_size = size;
    if (size == 0)
        return true;
    // Two NULs past the data end any text or list the registry stored
    // without its terminators, so nothing reads past the data.
    std::vector<BYTE> data(size + 2);
    DWORD read = size;
    if (ImpRegQueryValueEx(key, m_name, nullptr, nullptr, data.data(), &read) != ERROR_SUCCESS)
        return true;
    // The first answer may overstate a text's size; the data read is exact.
    m_size = std::min(read, size);
    StoreData(data.data(), m_size);
    return true;
}

bool CREGVAL::ReadDataIfNeeded()
{
    return m_loaded || ReadData();
}

DWORD CREGVAL::GetType()
{
    ReadDataIfNeeded();
    return m_type;
}

DWORD CREGVAL::GetSize()
{
    ReadDataIfNeeded();
    return m_size;
}

LONG CREGVAL::GetData(void* buffer, DWORD* length)
{
    if (!length)
        return ERROR_INVALID_PARAMETER;
    ReadDataIfNeeded();
    if (!buffer) {
        *length = m_size;
        return ERROR_SUCCESS;
    }
    memset(buffer, 0, *length);
    DWORD room = *length;
    *length = m_size;
    if (room < m_size)
        return ERROR_MORE_DATA;
    std::vector<BYTE> bytes = DataBytes();
    if (!bytes.empty())
        memcpy(buffer, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

STR CREGVAL::GetString()
{
    return GetType() == REG_SZ ? m_text : STR();
}

STR CREGVAL::GetExpandString()
{
    return GetType() == REG_EXPAND_SZ ? m_text : STR();
}

STR CREGVAL::GetExpandedString()
{
    STR text = GetExpandString();
    text.ExpandVariables();
    return text;
}

DWORD CREGVAL::GetDword()
{
    return GetType() == REG_DWORD ? m_dword : 0;
}

BYTE* CREGVAL::GetBinary(DWORD* size)
{
    *size = 0;
    if (GetType() != REG_BINARY || m_bytes.empty())
        return nullptr;
    BYTE* copy = new BYTE[m_bytes.size()];
    memcpy(copy, m_bytes.data(), m_bytes.size());
    *size = static_cast<DWORD>(m_bytes.size());
    return copy;
}

void CREGVAL::GetMultiString(STRARRAY& strings)
{
    strings.RemoveAll(DELETE_IF_OWNED);
    DWORD type = GetType();
    if (type == REG_MULTI_SZ)
        strings.Assign(m_strings);
    else if (type == REG_SZ && m_hasData)
        strings.Add(m_text);
}

bool CREGVAL::Exists() const
{
    HKEY key = m_key.GetHandle();
    return key && ImpRegQueryValueEx(key, m_name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool CREGVAL::SetString(const STR& text, bool write)
{
    SetText(REG_SZ, text);
    return write ? Write(true) : true;
}

bool CREGVAL::SetExpandString(const STR& text, bool write)
{
    SetText(REG_EXPAND_SZ, text);
    return write ? Write(true) : true;
}

bool CREGVAL::SetDword(DWORD value, bool write)
{
    FreeData();
    m_dword = value;
    m_type = REG_DWORD;
    m_size = sizeof(DWORD);
    m_hasData = true;
    m_loaded = true;
    return write ? Write(true) : true;
}

bool CREGVAL::SetBinary(const BYTE* bytes, DWORD size, bool write)
{
    if (!bytes)
        return false;
    FreeData();
    m_bytes.assign(bytes, bytes + size);
    m_type = REG_BINARY;
    m_size = size;
    m_hasData = true;
    m_loaded = true;
    return write ? Write(true) : true;
}

bool CREGVAL::SetMultiString(const STRARRAY& strings, bool write)
{
    FreeData();
    m_strings.Assign(strings);
    m_type = REG_MULTI_SZ;
    m_strings.ToMultiSz(nullptr, &m_size, '\0');
    m_hasData = true;
    m_loaded = true;
    return write ? Write(true) : true;
}

bool CREGVAL::Write(bool createIfMissing)
{
    if (!m_loaded)
        return false;
    if (m_key.IsReadOnly())
        m_key = CREGKEY(m_key.GetHandle(), false);
    return m_key.WriteValue(*this, createIfMissing);
}

bool CREGVAL::operator==(const CREGVAL& other) const
{
    if (!StrEqual(m_name, other.m_name) || m_key != other.m_key || m_type != other.m_type ||
        m_size != other.m_size)
        return false;
    if (m_size == 0)
        return true;
    if (m_type == REG_DWORD)
        return m_dword == other.m_dword;
    if (!m_hasData || !other.m_hasData)
        return false;
    switch (m_type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        return StrEqual(m_text, other.m_text);
    case REG_MULTI_SZ:
        return m_strings.Equals(other.m_strings);
    default:
        return m_bytes == other.m_bytes;
    }
}

void CREGVAL::FreeData()
{
    m_hasData = false;
    m_text.Empty();
    m_dword = 0;
    m_strings.RemoveAll(DELETE_IF_OWNED);
    m_bytes.clear();
}

// data holds size bytes followed by two NULs.
void CREGVAL::StoreData(const BYTE* data, DWORD size)
{
    m_hasData = true;
    switch (m_type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        // Up to the first NUL: a text cut short by an embedded NUL ends there,
        // and one stored without its NUL keeps its last character.
        m_text = reinterpret_cast<LPCSTR>(data);
        break;
    case REG_DWORD:
        memcpy(&m_dword, data, std::min<DWORD>(size, sizeof m_dword));
        break;
    case REG_MULTI_SZ:
        m_strings.AddMultiSz(reinterpret_cast<LPCSTR>(data), -1);
        m_strings.ToMultiSz(nullptr, &m_size, '\0');
        break;
    default:
        // REG_BINARY and every type this layer does not interpret keep their
        // bytes, so copying a key's values copies them too.
        m_bytes.assign(data, data + size);
        break;
    }
}

void CREGVAL::SetText(DWORD type, const STR& text)
{
    FreeData();
    m_text = text;
    m_type = type;
    m_size = static_cast<DWORD>(text.GetLength()) + 1;
    m_hasData = true;
    m_loaded = true;
}

std::vector<BYTE> CREGVAL::DataBytes() const
{
    std::vector<BYTE> bytes(m_size);
    if (!m_hasData || m_size == 0)
        return bytes;
    switch (m_type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        memcpy(bytes.data(), static_cast<LPCSTR>(m_text),
               std::min<DWORD>(m_size, static_cast<DWORD>(m_text.GetLength()) + 1));
        break;
    case REG_DWORD:
        memcpy(bytes.data(), &m_dword, std::min<DWORD>(m_size, sizeof m_dword));
        break;
    case REG_MULTI_SZ: {
        DWORD size = m_size;
        m_strings.ToMultiSz(reinterpret_cast<char*>(bytes.data()), &size, '\0');
        break;
    }
    default:
        memcpy(bytes.data(), m_bytes.data(), std::min<size_t>(m_size, m_bytes.size()));
        break;
    }
    return bytes;
}

int ARRAY<CREGVAL>::FindIndex(const CREGVAL& value) const
{
    for (size_t i = 0; i < size(); ++i) {
        if ((*this)[i] == value)
            return static_cast<int>(i);
    }
    return -1;
}

bool ARRAY<CREGVAL>::RemoveAt(int first, int count)
{
    int total = static_cast<int>(size());
    if (first < 0 || first >= total)
        return false;
    int available = total - first;
    if (count < 0 || count > available)
        count = available;
    erase(begin() + first, begin() + first + count);
    return true;
}
