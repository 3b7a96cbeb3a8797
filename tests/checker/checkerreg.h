// The checker's registry key in the tests' own Wine prefix: emptied before
// and after each test that uses it.
#ifndef TESTS_CHECKER_CHECKERREG_H
#define TESTS_CHECKER_CHECKERREG_H

#include "tests/foundation/regfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

const char CHECKER_SUBKEY[] = "Software\\Velmora\\Collidex";

class CheckerRegistryTest : public testing::Test {
protected:
    void SetUp() override { DeleteTree(HKEY_CURRENT_USER, CHECKER_SUBKEY); }
    void TearDown() override { DeleteTree(HKEY_CURRENT_USER, CHECKER_SUBKEY); }

    // Sets a value below the checker's key with the plain registry calls.
    static void SetRaw(const std::string& subKey, const std::string& name, DWORD type, const std::string& data)
    {
        HKEY key = nullptr;
        const std::string path = std::string(CHECKER_SUBKEY) + "\\" + subKey;
        // Creates the missing keys along the path, or opens the key when it exists. A failed
        // ASSERT leaves just this function; the calling test carries on.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &key, nullptr));
        // The bytes go in exactly as given, with no NUL added, so callers with string data supply
        // the terminators: a REG_MULTI_SZ of EXE and DAT takes 9 bytes, two of them closing the
        // list.
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name.c_str(), 0, type,
                                                reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size())));
        RegCloseKey(key);
    }
    static void SetDword(const std::string& subKey, const std::string& name, DWORD value)
    {
        SetRaw(subKey, name, REG_DWORD, std::string(reinterpret_cast<const char*>(&value), sizeof value));
    }

    // Every value of the key as name=type:data, sorted; data of
    // string types without their last NUL.
    static std::vector<std::string> RawValues(const std::string& subKey)
    {
        std::vector<std::string> values;
        HKEY key = nullptr;
        const std::string path = std::string(CHECKER_SUBKEY) + "\\" + subKey;
        // A key that does not exist gives the same empty list as a key without values.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return values;
        for (DWORD i = 0;; ++i) {
            char name[1024];
            BYTE data[4096];
            // RegEnumValueA overwrites both sizes with the lengths it found, so they are set back
            // to the full buffer sizes for each value.
            DWORD nameLength = sizeof name, dataLength = sizeof data, type = 0;
            if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS)
                break;
            std::string text(reinterpret_cast<const char*>(data), dataLength);
            // Numbers are shown in decimal: a REG_DWORD (type 4) named N that holds 1 becomes
            // "N=4:1". Other data lose one final NUL at most, so inner NULs of a list stay.
            if (type == REG_DWORD)
                text = std::to_string(*reinterpret_cast<const DWORD*>(data));
            else if (!text.empty() && text.back() == '\0')
                text.pop_back();
            values.push_back(std::string(name) + "=" + std::to_string(type) + ":" + text);
        }
        RegCloseKey(key);
        // The registry promises no order of enumeration; sorting lets tests compare the list as a
        // whole.
        std::sort(values.begin(), values.end());
        return values;
    }
};

#endif
