#include "packagefiles/regapply.h"

#include "foundation/foldervars.h"
#include "foundation/impwrappers.h"
#include "foundation/regopen.h"
#include "foundation/resstr.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regpicture.h"
#include "packagefiles/regval.h"
#include "packagefiles/resids.h"
#include "packagefiles/rules.h"

#include <cstdarg>
#include <memory>

namespace {

// The access a root key is used with: everything a write needs.
const REGSAM ROOT_ACCESS = KEY_WRITE;

// One key while it is applied: where it lies, its handle and the access
// granted on it, so that a key opened for reading is opened again with more
// access only when something must be written.
struct KEYSLOT {
    KEYSLOT* parent = nullptr;   // null for a root
    STR name;                    // resolved
    STR displayPath;             // from the root key name
    STR rollbackPath;            // below the root: the display path without its first part
    HKEY handle = nullptr;
    REGSAM granted = 0;
    bool nothingToWrite = false; // the node has neither values nor subkeys
    bool isProtected = false;
    bool reserved = false;

    KEYSLOT() = default;
    KEYSLOT(const KEYSLOT&) = delete;
    KEYSLOT& operator=(const KEYSLOT&) = delete;
    ~KEYSLOT()
    {
        if (handle && parent)
            ImpRegCloseKey(handle);
    }
    bool StopsWalk() const { return isProtected || reserved; }
};

// The text of string data: its bytes up to the first NUL.
STR TextOf(const BYTE* data, DWORD length)
{
    DWORD end = 0;
    while (end < length && data[end])
        ++end;
    return STR(reinterpret_cast<LPCSTR>(data), 0, static_cast<int>(end));
}

STR TextOf(const REGVAL& value)
{
    return value.GetData() ? TextOf(value.GetData(), value.GetLength()) : STR();
}

// The string-table text id as a printf format with args.
STR FormatLine(UINT id, va_list args)
{
    STR text;
    text.FormatV(ARESSTR(id), args);
    return text;
}

// A created key's record in the rollback tree, made before the key is
// created; taken back (the node as it was) when no key was created after all.
class CREATEDKEYRECORD {
public:
    CREATEDKEYRECORD(REGHIERKEY* tree, const STR& path) : m_tree(tree), m_path(path)
    {
        if (!m_tree)
            return;
        const REGHIERKEY* existing = m_tree->FindKeyByPath(path, false);
        m_previous = existing ? existing->GetKindAndFlags() : MAKEWORD(REGKIND_KEY_PRESENT, 0);
        m_tree->AddRemovedKeyPath(path);
    }
    // No key was created: the node goes back to what it was (a new one to a
    // plain path node, which an uninstall passes over).
    void TakeBack()
    {
        if (!m_tree)
            return;
        if (REGHIERKEY* node = m_tree->FindKeyByPath(m_path, false))
            node->SetKindAndFlags(m_previous);
        m_tree = nullptr;
    }

private:
    REGHIERKEY* m_tree;
    STR m_path;
    WORD m_previous = 0;
};

class REGAPPLIER {
public:
    explicit REGAPPLIER(REGAPPLYRUN& run) : m_run(run) {}

    bool ApplyRoot(REGHIERKEY& tree);

private:
    bool ApplyKey(REGHIERKEY& node, KEYSLOT& parent);
    bool ApplyContents(REGHIERKEY& node, KEYSLOT& slot);
    bool ApplyValue(const REGHIERVAL& node, KEYSLOT& slot);
    bool WriteValue(KEYSLOT& slot, const REGVAL& value, bool existed);
    void RecordValue(const KEYSLOT& slot, const REGVAL& value, const REGVAL* live);
    void LogValue(bool failed, const KEYSLOT& slot, const REGVAL& value, const REGVAL* live);
    bool OpenKeyForWriting(KEYSLOT& slot, REGSAM access, bool create);
    bool ReportOpenFailure(KEYSLOT& slot, int status);
    REGHIERKEY* RollbackTree();
    void Log(UINT id, ...);
    void Report(UINT id, ...);

    REGAPPLYRUN& m_run;
};

bool REGAPPLIER::ApplyRoot(REGHIERKEY& tree)
{
    const HKEY root = RegistryRootBitToHKey(m_run.rootBit);
    if (!root)
        return false;
    KEYSLOT slot;
    slot.handle = root;
    slot.granted = ROOT_ACCESS;
    slot.displayPath = GetHKeyName(root);
    if (IsProtectedRegistryKey(slot.displayPath, m_run.log))
        return true;
    return ApplyContents(tree, slot);
}

bool REGAPPLIER::ApplyKey(REGHIERKEY& node, KEYSLOT& parent)
{
    if (m_run.yielder && !m_run.yielder->CheckContinue())
        return false;
    KEYSLOT slot;
    slot.parent = &parent;
    slot.name = node.GetName();
    if (m_run.resolver && !m_run.resolver->ResolveName(slot.name))
        return false;
    slot.displayPath = parent.displayPath + "\\" + slot.name;
    slot.rollbackPath = parent.rollbackPath.IsEmpty() ? slot.name : parent.rollbackPath + "\\" + slot.name;
    slot.nothingToWrite = node.IsEmpty();

    // A key without a name would open its parent; it goes the way of a key
    // that cannot be created.
    HKEY key = nullptr;
    if (!slot.name.IsEmpty() && ImpRegOpenKeyEx(parent.handle, slot.name, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        slot.handle = key;
        if (IsProtectedRegistryKey(slot.displayPath, m_run.log))
            return true;
    } else {
        if (!OpenKeyForWriting(parent, KEY_CREATE_SUB_KEY, false))
            return false;
        if (parent.StopsWalk())
            return true;
        if (!OpenKeyForWriting(slot, KEY_SET_VALUE | KEY_CREATE_SUB_KEY, true))
            return false;
    }
    if (slot.StopsWalk())
        return true;
    return ApplyContents(node, slot);
}

// Every value, then, when none failed, every subkey: a failed value is
// reported and the next one follows, but it fails the key, so that no
// earlier failure hides behind a later success.
bool REGAPPLIER::ApplyContents(REGHIERKEY& node, KEYSLOT& slot)
{
    bool outcome = true;
    for (unsigned i = 0; i < node.GetValueCount() && !slot.StopsWalk(); ++i) {
        if (!ApplyValue(*node.GetValue(i), slot))
            outcome = false;
    }
    if (!outcome)
        return false;
    for (unsigned i = 0; i < node.GetSubKeyCount() && !slot.StopsWalk(); ++i) {
        if (!ApplyKey(*node.GetSubKey(i), slot))
            return false;
    }
    return true;
}

bool REGAPPLIER::ApplyValue(const REGHIERVAL& node, KEYSLOT& slot)
{
    STR name = node.GetName();
    if (m_run.resolver && !m_run.resolver->ResolveName(name))
        return false;
    std::unique_ptr<REGVAL> made(node.MakeREGVAL());
    if (!made)
        return false;
    REGVAL& value = *made;
    value.SetName(name);
    std::unique_ptr<REGVAL> live(slot.handle ? ReadRegValue(slot.handle, name, true) : nullptr);

    // Folder variables in string data become this machine's paths; an
    // expandable string keeps its other variables for Windows to expand.
    if (value.IsStringType()) {
        std::unique_ptr<STR> expanded(ExpandVariableForm(TextOf(value), false, value.GetType() == REG_EXPAND_SZ));
        if (expanded)
            value.SetData(static_cast<LPCSTR>(*expanded), expanded->GetLength() + 1, false, false);
    }
    if (live && KTARR::IsProtectedRegistry(slot.displayPath, name)) {
        Log(IDS_REG_VALUE_PROTECTED, static_cast<LPCSTR>(GetValueDisplayName(name)),
            static_cast<LPCSTR>(slot.displayPath));
        return true;
    }
    if (value.IsMerged())
        value.MergeWithLive(live.get());
    else if (value.IsCounterType())
        value.AddCounter(live.get());
    if (live && !value.DiffersFrom(*live))
        return true;

    if (!OpenKeyForWriting(slot, KEY_SET_VALUE, false))
        return false;
    if (slot.StopsWalk())
        return true;
    // Recorded before it is made: no change is ever left without its undo.
    RecordValue(slot, value, live.get());
    m_run.changed = true;
    if (!WriteValue(slot, value, live != nullptr)) {
        LogValue(true, slot, value, live.get());
        return false;
    }
    LogValue(false, slot, value, live.get());
    if (m_run.mapper && value.IsStringType())
        m_run.mapper->MapRegistryValue(slot.displayPath, name, TextOf(value));
    return true;
}

// A new value of length 0 that cannot be written is tried again as four
// zero bytes and then as length 0; when that fails too it is deleted again.
bool REGAPPLIER::WriteValue(KEYSLOT& slot, const REGVAL& value, bool existed)
{
    LPCSTR name = value.GetName();
    if (SetRegistryValueOf(slot.handle, name, value.GetType(), value.GetLength(), value.GetData()))
        return true;
    if (value.GetLength() != 0 || existed)
        return false;
    const BYTE zeros[4] = {};
    if (!SetRegistryValueOf(slot.handle, name, value.GetType(), sizeof zeros, zeros))
        return false;
    if (SetRegistryValueOf(slot.handle, name, value.GetType(), 0, nullptr))
        return true;
    DeleteRegistryValueOf(slot.handle, name);
    return false;
}

// A replaced value comes back with the live data it had (the data to write
// back) and the data written (what the live value must still hold); a new
// value is deleted again while it holds what was written. The record keeps
// the value's mark and merged bit.
void REGAPPLIER::RecordValue(const KEYSLOT& slot, const REGVAL& value, const REGVAL* live)
{
    REGHIERKEY* tree = RollbackTree();
    if (!tree)
        return;
    if (!live) {
        tree->AddDeletedValue(slot.rollbackPath, value);
        return;
    }
    REGVAL before(value.GetName(), live->GetType(), live->GetData(), live->GetLength(), false, false,
                  REGKIND_VALUE_CHANGED, value.GetMark(), value.IsMerged());
    tree->AddChangedValue(slot.rollbackPath, before, value);
}

// The line of a value written or not: changed or created, text or binary.
void REGAPPLIER::LogValue(bool failed, const KEYSLOT& slot, const REGVAL& value, const REGVAL* live)
{
    void (REGAPPLIER::*line)(UINT, ...) = failed ? &REGAPPLIER::Report : &REGAPPLIER::Log;
    LPCSTR path = slot.displayPath;
    const STR shownName = GetValueDisplayName(value.GetName());
    const STR newText = TextOf(value);
    if (live && value.IsStringType())
        (this->*line)(failed ? IDS_REG_CHANGE_TEXT_FAILED : IDS_REG_CHANGED_TEXT, path,
                      static_cast<LPCSTR>(shownName), static_cast<LPCSTR>(TextOf(*live)),
                      static_cast<LPCSTR>(newText));
    else if (live)
        (this->*line)(failed ? IDS_REG_CHANGE_BINARY_FAILED : IDS_REG_CHANGED_BINARY, path,
                      static_cast<LPCSTR>(shownName));
    else if (value.IsStringType())
        (this->*line)(failed ? IDS_REG_CREATE_TEXT_FAILED : IDS_REG_CREATED_TEXT, path,
                      static_cast<LPCSTR>(shownName), static_cast<LPCSTR>(newText));
    else
        (this->*line)(failed ? IDS_REG_CREATE_BINARY_FAILED : IDS_REG_CREATED_BINARY, path,
                      static_cast<LPCSTR>(shownName));
}

bool REGAPPLIER::OpenKeyForWriting(KEYSLOT& slot, REGSAM access, bool create)
{
    if ((slot.granted & access) == access)
        return true;
    if (!slot.parent)
        return false;
    // A key that is not open yet is missing: it is recorded as created
    // before it is made, and the record is taken back when it was not.
    const bool creates = create && !slot.handle;
    CREATEDKEYRECORD record(creates ? RollbackTree() : nullptr, slot.rollbackPath);
    bool created = false;
    int status = REGOPEN_FAILED;
    const HKEY key = slot.name.IsEmpty()
                         ? nullptr
                         : OpenRegKeyChecked(slot.parent->handle, slot.name, slot.granted | access, &created,
                                             &status, create);
    if (slot.name.IsEmpty())
        status = REGOPEN_NOT_WRITABLE_PATH;
    if (!key) {
        record.TakeBack();
        return ReportOpenFailure(slot, status);
    }
    if (slot.handle)
        ImpRegCloseKey(slot.handle);
    slot.handle = key;
    slot.granted |= access;
    if (created) {
        m_run.changed = true;
        Log(IDS_REG_KEY_CREATED, static_cast<LPCSTR>(slot.displayPath));
        return true;
    }
    record.TakeBack();
    if (IsProtectedRegistryKey(slot.displayPath, m_run.log))
        slot.isProtected = true;
    return true;
}

// A key that cannot be opened for writing: protected or reserved keys stop
// the walk below them quietly, anything else is reported and fails.
bool REGAPPLIER::ReportOpenFailure(KEYSLOT& slot, int status)
{
    if (slot.handle && IsProtectedRegistryKey(slot.displayPath, m_run.log)) {
        slot.isProtected = true;
        return true;
    }
    if (status == REGOPEN_DENIED && slot.nothingToWrite)
        status = REGOPEN_DENIED_BY_SECURITY;
    LPCSTR path = slot.displayPath;
    switch (status) {
    case REGOPEN_DENIED_BY_SECURITY:
        Log(IDS_REG_KEY_RESERVED, path);
        slot.reserved = true;
        return true;
    case REGOPEN_DENIED:
        Report(IDS_REG_KEY_CREATE_DENIED, path);
        break;
    case REGOPEN_DENIED_READABLE:
        Report(IDS_REG_KEY_OPEN_DENIED, path);
        break;
    case REGOPEN_FAILED_READABLE:
        Report(IDS_REG_KEY_OPEN_FAILED, path);
        break;
    case REGOPEN_NOT_WRITABLE_PATH:
        Report(IDS_REG_KEY_AT_ROOT, path);
        break;
    default:
        Report(IDS_REG_KEY_CREATE_FAILED, path);
        break;
    }
    return false;
}

REGHIERKEY* REGAPPLIER::RollbackTree()
{
    return m_run.rollback ? m_run.rollback->GetRollbackTree(m_run.rootBit) : nullptr;
}

void REGAPPLIER::Log(UINT id, ...)
{
    if (!m_run.log)
        return;
    va_list args;
    va_start(args, id);
    m_run.log->Log(id, FormatLine(id, args));
    va_end(args);
}

void REGAPPLIER::Report(UINT id, ...)
{
    if (!m_run.errors)
        return;
    va_list args;
    va_start(args, id);
    m_run.errors->ReportInstallError(id, FormatLine(id, args));
    va_end(args);
}

}  // namespace

bool IsProtectedRegistryKey(LPCSTR displayPath, INSTALLLOG* log)
{
    if (!KTARR::IsProtectedRegistry(displayPath, nullptr))
        return false;
    if (log)
        log->Log(IDS_REG_KEY_PROTECTED, FORMATRESSTR(IDS_REG_KEY_PROTECTED, displayPath));
    return true;
}

bool REGHIERKEY::Apply(REGAPPLYRUN& run)
{
    return REGAPPLIER(run).ApplyRoot(*this);
}
