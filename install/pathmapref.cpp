#include "install/pathmapper.h"

#include "foundation/fname.h"
#include "foundation/impwrappers.h"
#include "foundation/iwsfile.h"
#include "foundation/regkey.h"
#include "install/textlines.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/rbinfo.h"
#include "packagefiles/regpicture.h"
#include "packagefiles/regval.h"
#include "packagefiles/rollbackrecs.h"

#include <memory>
#include <string>

namespace {

bool ReadWholeFile(LPCSTR path, std::string& bytes)
{
    IWSFILE file(path, false, REPORT_SILENT);
    if (!file.OpenForRead(nullptr, REPORT_SILENT))
        return false;
    bytes.assign(file.GetSize(), '\0');
    return bytes.empty() || file.Read(nullptr, &bytes[0], DWORD(bytes.size()), REPORT_SILENT);
}

// A file the install created keeps, in its rollback record, the time and
// size it had after the install; a file that existed keeps its old data,
// which the rewrite does not touch.
void RefreshCreatedRecord(IWFILE* unapply, LPCSTR path)
{
    CMPREC* top = unapply ? unapply->GetRecordTree() : nullptr;
    CMPREC* record = top ? top->FindByPath(path, true, false) : nullptr;
    if (record && GetRollbackMode(record->GetRbInfo()) == RBMODE_CREATED)
        RefreshRollbackRecord(unapply, *record, path);
}

// Each string of a multi-string (up to its empty string or the end).
bool ReplaceInMultiString(std::string& data, const STR& recorded, const STR& current)
{
    std::string rebuilt;
    bool replaced = false;
    size_t start = 0;
    while (start < data.size() && data[start] != '\0') {
        size_t end = data.find('\0', start);
        if (end == std::string::npos)
            end = data.size();
        STR text(data.substr(start, end - start).c_str());
        replaced = ReplaceEmbeddedPath(text, recorded, current) || replaced;
        rebuilt.append(text, size_t(text.GetLength())).push_back('\0');
        start = end + 1;
    }
    rebuilt.push_back('\0');
    if (replaced)
        data = rebuilt;
    return replaced;
}

// Binary data: the runs of bytes between zeros are searched as text; a
// mention is rewritten only when that keeps its length, so every other
// byte, those after a zero included, stays where it was. Nothing is
// rewritten when any mention would change the length.
bool ReplaceInBinary(std::string& data, const STR& recorded, const STR& current)
{
    std::string rebuilt = data;
    bool replaced = false;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\0', start);
        if (end == std::string::npos)
            end = data.size();
        STR text(data.substr(start, end - start).c_str());
        if (end > start && ReplaceEmbeddedPath(text, recorded, current)) {
            if (size_t(text.GetLength()) != end - start)
                return false;
            rebuilt.replace(start, end - start, text, size_t(text.GetLength()));
            replaced = true;
        }
        start = end + 1;
    }
    if (replaced)
        data = rebuilt;
    return replaced;
}

// The value's data with each mention rewritten by its type; false when
// nothing changed or the type is left alone.
bool ReplaceInValue(DWORD type, std::string& data, const STR& recorded, const STR& current)
{
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        STR text(data.substr(0, data.find('\0')).c_str());
        if (!ReplaceEmbeddedPath(text, recorded, current))
            return false;
        data.assign(text, size_t(text.GetLength())).push_back('\0');
        return true;
    }
    case REG_MULTI_SZ:
        return ReplaceInMultiString(data, recorded, current);
    case REG_BINARY:
        return ReplaceInBinary(data, recorded, current);
    default:
        return false;
    }
}

void StoreInUnapplyFile(IWFILE* unapply, const STR& keyPath, const STR& valueName, const REGVAL& value)
{
    // A value the file holds no record of has no undo to correct.
    if (unapply)
        IWFILE::SetRegistryValueData(*unapply, keyPath, valueName, value);
}

} // namespace

bool CMPRECREF::Apply(const STR& recorded, const STR& current, IWFILE* commonUnapply, IWFILE* userUnapply)
{
    if (FNAME(m_iniPath).NotExists())
        return true;
    std::string bytes;
    if (!ReadWholeFile(m_iniPath, bytes))
        return false;
    TEXTLINES lines = TEXTLINES::Decode(reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()));
    if (!lines.IsValid())
        return false;
    bool replaced = false;
    for (size_t index = 0; index < lines.Count(); ++index) {
        STR line;
        if (lines.GetAnsi(index, line) && ReplaceEmbeddedPath(line, recorded, current)) {
            lines.SetAnsi(index, line);
            replaced = true;
        }
    }
    if (!replaced)
        return true;
    const std::string rewritten = lines.Encode();
    if (!SaveFileReplacing(nullptr, m_iniPath, rewritten.data(), DWORD(rewritten.size()), REPORT_SILENT))
        return false;
    RefreshCreatedRecord(commonUnapply, m_iniPath);
    RefreshCreatedRecord(userUnapply, m_iniPath);
    return true;
}

bool CMPRECREF::IsSame(const MAPREF& other) const
{
    const CMPRECREF* ref = dynamic_cast<const CMPRECREF*>(&other);
    return ref && ref->m_iniPath.CompareNoCase(m_iniPath) == 0;
}

bool REGVALREF::Apply(const STR& recorded, const STR& current, IWFILE* commonUnapply, IWFILE* userUnapply)
{
    // A value gone since it was written leaves nothing to rewrite.
    CREGKEY key(&m_keyPath, false, false);
    if (!key.IsOpen())
        return true;
    std::unique_ptr<REGVAL> live(ReadRegValue(key.GetHandle(), m_valueName, false));
    if (!live)
        return true;
    std::string data(reinterpret_cast<const char*>(live->GetData()), live->GetLength());
    if (!ReplaceInValue(live->GetType(), data, recorded, current))
        return true;
    if (!SetRegistryValueOf(key.GetHandle(), m_valueName, live->GetType(), DWORD(data.size()),
                            reinterpret_cast<const BYTE*>(data.data())))
        return false;
    const REGVAL value(m_valueName, live->GetType(), data.data(), DWORD(data.size()));
    StoreInUnapplyFile(commonUnapply, m_keyPath, m_valueName, value);
    StoreInUnapplyFile(userUnapply, m_keyPath, m_valueName, value);
    return true;
}

bool REGVALREF::IsSame(const MAPREF& other) const
{
    const REGVALREF* ref = dynamic_cast<const REGVALREF*>(&other);
    return ref && ref->m_keyPath.CompareNoCase(m_keyPath) == 0 && ref->m_valueName.CompareNoCase(m_valueName) == 0;
}
