// A call record as the setup program lays it out, built byte by byte in the
// test's memory: the header with the table addresses, a name table and a
// value table, each followed by guard bytes that nothing may touch.
#ifndef TESTS_INSTLIB_TESTRECORD_H
#define TESTS_INSTLIB_TESTRECORD_H

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

class TESTRECORD {
public:
    static const DWORD GUARD_BYTES = 16;
    static const char GUARD = '\xCC';

    explicit TESTRECORD(DWORD capacity = 16, DWORD nameWidth = 32, DWORD valueWidth = 261)
        : m_header(64, GUARD),
          m_names(capacity * nameWidth + GUARD_BYTES, GUARD),
          m_values(capacity * valueWidth + GUARD_BYTES, GUARD),
          m_nameWidth(nameWidth),
          m_valueWidth(valueWidth)
    {
        PutField(8, capacity);
        PutField(12, nameWidth);
        PutField(16, valueWidth);
        PutField(20, 0);
        PutField(24, Address(m_names));
        PutField(28, Address(m_values));
        PutField(40, 0);
    }
    TESTRECORD(const TESTRECORD&) = delete;
    TESTRECORD& operator=(const TESTRECORD&) = delete;

    void* Get() { return m_header.data(); }

    DWORD Count() const { return Field(20); }
    void SetCount(DWORD count) { PutField(20, count); }

    // Adds a slot pair as the setup program would; the texts must fit.
    TESTRECORD& Add(const std::string& name, const std::string& value)
    {
        const DWORD slot = Count();
        const std::string stored = "%" + name + "%";
        memcpy(&m_names[slot * m_nameWidth], stored.c_str(), stored.size() + 1);
        memcpy(&m_values[slot * m_valueWidth], value.c_str(), value.size() + 1);
        SetCount(slot + 1);
        return *this;
    }

    // The value of the first slot named "%name%" (exact), "<unset>" when none.
    std::string Value(const std::string& name) const
    {
        const std::string stored = "%" + name + "%";
        for (DWORD slot = 0; slot < Count(); ++slot) {
            if (stored == &m_names[slot * m_nameWidth])
                return &m_values[slot * m_valueWidth];
        }
        return "<unset>";
    }

    void SetParameter(const std::string& text)
    {
        m_parameter = text;
        PutField(40, Address(m_parameter));
    }

    // The setup program's own fields and the bytes after each table are as
    // they were made.
    bool Untouched() const
    {
        for (size_t offset = 0; offset < m_header.size(); ++offset) {
            const bool libraryField = (offset >= 8 && offset < 32) || (offset >= 40 && offset < 44);
            if (!libraryField && m_header[offset] != GUARD)
                return false;
        }
        return GuardIntact(m_names) && GuardIntact(m_values);
    }

private:
    template <typename BYTES>
    static DWORD Address(BYTES& bytes)
    {
        return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(&bytes[0]));
    }
    static bool GuardIntact(const std::vector<char>& table)
    {
        for (size_t i = table.size() - GUARD_BYTES; i < table.size(); ++i) {
            if (table[i] != GUARD)
                return false;
        }
        return true;
    }
    void PutField(int offset, DWORD value) { memcpy(&m_header[offset], &value, sizeof value); }
    DWORD Field(int offset) const
    {
        DWORD value = 0;
        memcpy(&value, &m_header[offset], sizeof value);
        return value;
    }

    std::vector<char> m_header;
    std::vector<char> m_names;
    std::vector<char> m_values;
    std::string m_parameter;
    DWORD m_nameWidth;
    DWORD m_valueWidth;
};

#endif
