// A registry value that a test changes and that is put back as it was when
// the test ends, with plain Win32 calls that do not go through the code under
// test. The key is created when missing and left in place.
#ifndef TESTS_FOUNDATION_SAVEDREGVALUE_H
#define TESTS_FOUNDATION_SAVEDREGVALUE_H

#include <windows.h>

#include <string>
#include <vector>

class SAVEDREGVALUE {
public:
    SAVEDREGVALUE(HKEY root, const std::string& keyPath, const std::string& name) : m_name(name)
    {
        RegCreateKeyExA(root, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
        DWORD size = 0;
        m_existed = RegQueryValueExA(m_key, name.c_str(), nullptr, &m_type, nullptr, &size) == ERROR_SUCCESS;
        m_data.resize(size);
        if (m_existed && size > 0)
            RegQueryValueExA(m_key, name.c_str(), nullptr, &m_type, m_data.data(), &size);
    }
    SAVEDREGVALUE(const SAVEDREGVALUE&) = delete;
    SAVEDREGVALUE& operator=(const SAVEDREGVALUE&) = delete;
    ~SAVEDREGVALUE()
    {
        if (m_existed)
            RegSetValueExA(m_key, m_name.c_str(), 0, m_type, m_data.data(), DWORD(m_data.size()));
        else
            Delete();
        RegCloseKey(m_key);
    }

    void SetText(DWORD type, const std::string& text)
    {
        RegSetValueExA(m_key, m_name.c_str(), 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                       DWORD(text.size() + 1));
    }
    void SetBytes(DWORD type, const std::vector<BYTE>& bytes)
    {
        RegSetValueExA(m_key, m_name.c_str(), 0, type, bytes.data(), DWORD(bytes.size()));
    }
    void Delete() { RegDeleteValueA(m_key, m_name.c_str()); }

private:
    HKEY m_key = nullptr;
    std::string m_name;
    bool m_existed = false;
    DWORD m_type = 0;
    std::vector<BYTE> m_data;
};

#endif
