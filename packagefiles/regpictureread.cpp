// Reading the live registry into a registry picture.
#include "packagefiles/regpicture.h"

#include "foundation/foldervars.h"
#include "foundation/impwrappers.h"
#include "foundation/osinfo.h"
#include "packagefiles/rules.h"

#include <cstdlib>
#include <memory>

namespace {

const DWORD MIN_READ_BUFFER = 8192;

// The three read buffers of the process: value name, value data, subkey name.
GMEM& ValueNameBuffer()
{
    static GMEM buffer;
    return buffer;
}

GMEM& ValueDataBuffer()
{
    static GMEM buffer;
    return buffer;
}

GMEM& SubKeyNameBuffer()
{
    static GMEM buffer;
    return buffer;
}

// Grows buffer to hold at least size bytes (and never below 8192); its
// block, or null when it cannot grow.
BYTE* GrowBuffer(GMEM& buffer, DWORD size)
{
    const DWORD wanted = size < MIN_READ_BUFFER ? MIN_READ_BUFFER : size;
    if (buffer.GetSize() < wanted && buffer.Reserve(wanted) < wanted)
        return nullptr;
    return buffer.DataAt(0);
}

enum READRESULT { READ_DONE, READ_EXCLUDED, READ_FAILED };

bool GoOn(BASEYIELDER* yielder)
{
    return !yielder || yielder->Continue();
}

STR ChildPath(const STR& path, LPCSTR name)
{
    STR child(path);
    child += "\\";
    child += name;
    return child;
}

// The numbers of a key and its largest name and data sizes.
struct KEYSIZES {
    DWORD subKeys = 0;
    DWORD values = 0;
    DWORD subKeyName = 0;
    DWORD valueName = 0;
    DWORD valueData = 0;
};

bool QueryKeySizes(HKEY key, KEYSIZES& sizes)
{
    return ImpRegQueryInfoKey(key, nullptr, nullptr, nullptr, &sizes.subKeys, &sizes.subKeyName,
                              nullptr, &sizes.values, &sizes.valueName, &sizes.valueData, nullptr,
                              nullptr) == ERROR_SUCCESS;
}

// The buffers grown for the key's names and data, each with a NUL.
bool GrowBuffers(const KEYSIZES& sizes)
{
    return GrowBuffer(SubKeyNameBuffer(), sizes.subKeyName + 1) &&
           GrowBuffer(ValueNameBuffer(), sizes.valueName + 1) &&
           GrowBuffer(ValueDataBuffer(), sizes.valueData + 1);
}

// Adds the value just enumerated; a REG_SZ holding a drive path is kept in
// its variable form when that differs.
bool AddLiveValue(REGHIERKEY& node, LPCSTR name, DWORD type, BYTE* data, DWORD length)
{
    if (type == REG_SZ) {
        data[length] = 0;
        std::unique_ptr<STR> variables = PathToVariableForm(reinterpret_cast<LPCSTR>(data));
        if (variables) {
            LPCSTR text = *variables;
            const DWORD newLength = static_cast<DWORD>(variables->GetLength()) + 1;
            return node.AddValueData(name, type, newLength,
                                     reinterpret_cast<const BYTE*>(text)) != nullptr;
        }
    }
    return node.AddValueData(name, type, length, data) != nullptr;
}

// Values by index until "no more items"; values the rules exclude are left
// out, checked only while a rule names the key.
bool ReadLiveValues(HKEY key, const STR& path, REGHIERKEY& node)
{
    bool checkRules = true;
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = ValueNameBuffer().GetSize();
        DWORD dataLength = ValueDataBuffer().GetSize() - 1;
        DWORD type = 0;
        LPSTR name = reinterpret_cast<LPSTR>(ValueNameBuffer().DataAt(0));
        BYTE* data = ValueDataBuffer().DataAt(0);
        const LONG result = ImpRegEnumValue(key, index, name, &nameLength, nullptr, &type, data,
                                            &dataLength);
        if (result == ERROR_NO_MORE_ITEMS)
            return true;
        if (result != ERROR_SUCCESS)
            return false;
        if (checkRules) {
            bool keyMatched = false;
            if (KTARR::IsIgnoredRegistry(path, name, &keyMatched))
                continue;
            checkRules = keyMatched;
        }
        if (!AddLiveValue(node, name, type, data, dataLength))
            return false;
    }
}

READRESULT ReadLiveKey(HKEY parent, LPCSTR subKey, const STR& path, REGHIERKEY& node,
                       BASEYIELDER* yielder, int depth);

// Subkeys by index until "no more items"; each read into a node of its own
// (node is at depth below the top).
bool ReadLiveSubKeys(HKEY key, const STR& path, REGHIERKEY& node, BASEYIELDER* yielder, int depth)
{
    if (!GoOn(yielder))
        return false;
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = SubKeyNameBuffer().GetSize();
        LPSTR buffer = reinterpret_cast<LPSTR>(SubKeyNameBuffer().DataAt(0));
        const LONG result = ImpRegEnumKeyEx(key, index, buffer, &nameLength, nullptr, nullptr,
                                            nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            return true;
        if (result != ERROR_SUCCESS)
            return false;
        const STR name(buffer);
        REGHIERKEY child(name);
        const READRESULT read = ReadLiveKey(key, name, ChildPath(path, name), child, yielder, depth + 1);
        if (read == READ_FAILED)
            return false;
        if (read == READ_DONE && !node.InsertSubKey(std::move(child), -1))
            return false;
    }
}

READRESULT ReadOpenKey(HKEY key, const STR& path, REGHIERKEY& node, BASEYIELDER* yielder, int depth)
{
    if (!GoOn(yielder))
        return READ_FAILED;
    KEYSIZES sizes;
    if (!QueryKeySizes(key, sizes))
        return READ_DONE;
    if (!GrowBuffers(sizes) || !ReadLiveValues(key, path, node) ||
        !ReadLiveSubKeys(key, path, node, yielder, depth))
        return READ_FAILED;
    return READ_DONE;
}

// One key and all below it into node (subKey null: parent itself), which
// is at depth below the top. A registry that nests deeper than a tree may
// is not read: no picture could hold it.
READRESULT ReadLiveKey(HKEY parent, LPCSTR subKey, const STR& path, REGHIERKEY& node,
                       BASEYIELDER* yielder, int depth)
{
    if (depth > MAX_REGTREE_DEPTH)
        return READ_FAILED;
    if (KTARR::IsIgnoredRegistry(path, nullptr))
        return READ_EXCLUDED;
    HKEY key = nullptr;
    const LONG opened = ImpRegOpenKeyEx(parent, subKey, 0, KEY_READ, &key);
    if (opened == ERROR_ACCESS_DENIED || opened == ERROR_FILE_NOT_FOUND)
        return READ_DONE;
    if (opened != ERROR_SUCCESS)
        return READ_FAILED;
    const READRESULT result = ReadOpenKey(key, path, node, yielder, depth);
    ImpRegCloseKey(key);
    return result;
}

bool IsUnsetDefaultValue(LPCSTR name, DWORD type, DWORD length)
{
    if (name && *name)
        return false;
    return length == 0 || (IsStringValueType(type) && length == 1);
}

}  // namespace

REGHIERKEY* ReadLiveRegistryRoot(HKEY root, BASEYIELDER* yielder)
{
    const STR path(GetHKeyName(root));
    std::unique_ptr<REGHIERKEY> top(new REGHIERKEY(path));
    if (ReadLiveKey(root, nullptr, path, *top, yielder, 0) != READ_DONE)
        return nullptr;
    return top.release();
}

REGVAL* ReadRegValue(HKEY key, LPCSTR name, bool defaultValueRule)
{
    BYTE small[16];
    DWORD type = 0;
    DWORD length = sizeof(small);
    LONG result = ImpRegQueryValueEx(key, name, nullptr, &type, small, &length);
    BYTE* data = small;
    if (result == ERROR_MORE_DATA) {
        data = static_cast<BYTE*>(std::malloc(length ? length : 1));
        if (!data)
            return nullptr;
        result = ImpRegQueryValueEx(key, name, nullptr, &type, data, &length);
    }
    const bool owned = data != small;
    if (result != ERROR_SUCCESS ||
        (defaultValueRule && !IsWindowsNT() && IsUnsetDefaultValue(name, type, length))) {
        if (owned)
            std::free(data);
        return nullptr;
    }
    return new REGVAL(name ? name : "", type, data, length, owned);
}

bool IsRegKeyEmpty(HKEY key)
{
    DWORD subKeys = 0;
    DWORD values = 0;
    if (ImpRegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                           nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return true;
    return subKeys == 0 && values == 0;
}
