// The two stored layouts of a registry picture: the compact one of the
// current format and the simple one of the old format.
#include "packagefiles/regpicture.h"

#include "packagefiles/strcache.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

const DWORD COMPACT_MARKER = 0xFFFFFFFF;
const WORD COMPACT_HEADER_LENGTH = 2;
const BYTE DWORD_TABLE_REFERENCE = 255;
const DWORD MAX_NAME_TABLE = 65535;

// Bytes a count needs: 1 below 256, 2 up to 65535, 3 up to 16777215, else 4.
BYTE CountWidth(DWORD count)
{
    if (count < 0x100)
        return 1;
    if (count < 0x10000)
        return 2;
    return count < 0x1000000 ? 3 : 4;
}

bool WriteCount(GMEM& stream, DWORD count, BYTE width)
{
    for (BYTE i = 0; i < width; ++i) {
        if (!stream.WriteByte(static_cast<BYTE>(count >> (8 * i))))
            return false;
    }
    return true;
}

bool ReadCount(GMEM& stream, BYTE width, DWORD& count)
{
    DWORD value = 0;
    for (BYTE i = 0; i < width; ++i) {
        BYTE byte = 0;
        if (!stream.ReadByte(byte))
            return false;
        value |= static_cast<DWORD>(byte) << (8 * i);
    }
    count = value;
    return true;
}

bool GoOn(BASEYIELDER* yielder)
{
    return !yielder || yielder->Continue();
}

// What the first pass over a tree finds for the compact layout.
struct COMPACTPLAN {
    DWORD maxSubKeys = 0;
    DWORD maxValues = 0;
    std::set<DWORD> dwords;
    bool dwordTable = true;
    std::vector<LPCSTR> names;             // value names in order of first use
    std::map<LPCSTR, DWORD> nameIndices;   // by cache handle, from 1 on
    std::map<DWORD, DWORD> dwordIndices;   // by value, from 0 on
    BYTE dwordWidth = 0;
    bool nameTable = true;
};

void PlanData(const REGHIERVALDATA* record, COMPACTPLAN& plan)
{
    if (!record)
        return;
    if ((record->type & 0xFF) == DWORD_TABLE_REFERENCE)
        plan.dwordTable = false;
    if (record->type != REG_DWORD)
        return;
    if (record->length != sizeof(DWORD))
        plan.dwordTable = false;
    else
        plan.dwords.insert(record->data);
}

// False for a tree deeper than MAX_REGTREE_DEPTH (key is at depth).
bool PlanTree(const REGHIERKEY& key, COMPACTPLAN& plan, int depth)
{
    if (depth > MAX_REGTREE_DEPTH)
        return false;
    const unsigned values = key.GetValueCount();
    const unsigned subKeys = key.GetSubKeyCount();
    plan.maxValues = std::max<DWORD>(plan.maxValues, values);
    plan.maxSubKeys = std::max<DWORD>(plan.maxSubKeys, subKeys);
    for (unsigned i = 0; i < values; ++i) {
        const REGHIERVAL& value = *key.GetValue(i);
        PlanData(value.GetDataRecord(), plan);
        PlanData(value.GetOldDataRecord(), plan);
        LPCSTR name = value.GetNameHandle();
        if (name && plan.nameIndices.find(name) == plan.nameIndices.end()) {
            plan.names.push_back(name);
            plan.nameIndices[name] = static_cast<DWORD>(plan.names.size());
        }
    }
    for (unsigned i = 0; i < subKeys; ++i) {
        if (!PlanTree(*key.GetSubKey(i), plan, depth + 1))
            return false;
    }
    return true;
}

void FinishPlan(COMPACTPLAN& plan)
{
    if (plan.dwords.empty())
        plan.dwordTable = false;
    if (plan.dwordTable) {
        DWORD index = 0;
        for (DWORD value : plan.dwords)
            plan.dwordIndices[value] = index++;
        plan.dwordWidth = CountWidth(static_cast<DWORD>(plan.dwords.size()));
    }
    plan.nameTable = plan.names.size() <= MAX_NAME_TABLE;
}

/*
 * Compact layout, little-endian:
 *   dword   0xFFFFFFFF
 *   word    header length (2)
 *   byte    typed entries (1)
 *   byte    stored order (1)
 *   byte    DWORD-table index width: 0 (no table) or 1-4
 *   byte    subkey count width, 1-4
 *   byte    value count width, 1-4
 *   [dword count, count dwords ascending]        when the index width is not 0
 *   byte    name table present (0 or 1)
 *   [dword count, count strings]                 when present; index 1 is the first
 *   key     the top key
 */
bool WriteCompactHeader(GMEM& stream, const COMPACTPLAN& plan)
{
    if (!stream.WriteDword(COMPACT_MARKER) || !stream.WriteWord(COMPACT_HEADER_LENGTH) ||
        !stream.WriteByte(1) || !stream.WriteByte(1) ||
        !stream.WriteByte(plan.dwordTable ? plan.dwordWidth : 0) ||
        !stream.WriteByte(CountWidth(plan.maxSubKeys)) ||
        !stream.WriteByte(CountWidth(plan.maxValues)))
        return false;
    if (plan.dwordTable) {
        if (!stream.WriteDword(static_cast<DWORD>(plan.dwords.size())))
            return false;
        for (DWORD value : plan.dwords) {
            if (!stream.WriteDword(value))
                return false;
        }
    }
    if (!stream.WriteByte(plan.nameTable ? 1 : 0))
        return false;
    if (!plan.nameTable)
        return true;
    if (!stream.WriteDword(static_cast<DWORD>(plan.names.size())))
        return false;
    for (LPCSTR name : plan.names) {
        if (!stream.WriteString(name))
            return false;
    }
    return true;
}

// A data record: with the DWORD table a REG_DWORD is byte 255 and its table
// index; otherwise dword type, dword length, the bytes.
bool WriteDataRecord(GMEM& stream, const REGHIERVALDATA& record, const COMPACTPLAN* plan)
{
    if (plan && plan->dwordTable && record.type == REG_DWORD) {
        return stream.WriteByte(DWORD_TABLE_REFERENCE) &&
               WriteCount(stream, plan->dwordIndices.at(record.data), plan->dwordWidth);
    }
    const BYTE* bytes = VALDATAHIERS::Get().GetBytes(record);
    return bytes && stream.WriteDword(record.type) && stream.WriteDword(record.length) &&
           stream.Write(bytes, record.length);
}

/*
 * Compact value:
 *   word    extension field (0)
 *   byte    kind, byte flags, byte data present, byte old data present
 *   word    name index (0: the default value)  | string name, without a table
 *   [record data] [record old data]
 */
bool WriteCompactValue(GMEM& stream, const REGHIERVAL& value, const COMPACTPLAN& plan)
{
    const REGHIERVALDATA* data = value.GetDataRecord();
    const REGHIERVALDATA* oldData = value.GetOldDataRecord();
    if (!stream.WriteWord(0) || !stream.WriteByte(value.GetKind()) ||
        !stream.WriteByte(value.GetFlags()) || !stream.WriteByte(data ? 1 : 0) ||
        !stream.WriteByte(oldData ? 1 : 0))
        return false;
    LPCSTR name = value.GetNameHandle();
    const bool named =
        plan.nameTable ? stream.WriteWord(static_cast<WORD>(name ? plan.nameIndices.at(name) : 0))
                       : stream.WriteString(name);
    if (!named)
        return false;
    if (data && !WriteDataRecord(stream, *data, &plan))
        return false;
    return !oldData || WriteDataRecord(stream, *oldData, &plan);
}

/*
 * Compact key:
 *   word    extension field (0)
 *   byte    kind, byte flags
 *   string  name
 *   count   values (value count width), the values
 *   count   subkeys (subkey count width), the subkeys
 */
bool WriteCompactKey(GMEM& stream, const REGHIERKEY& key, const COMPACTPLAN& plan, int depth)
{
    if (depth > MAX_REGTREE_DEPTH)
        return false;
    const unsigned values = key.GetValueCount();
    const unsigned subKeys = key.GetSubKeyCount();
    if (!stream.WriteWord(0) || !stream.WriteByte(key.GetKind()) ||
        !stream.WriteByte(key.GetFlags()) || !stream.WriteString(key.GetNameHandle()) ||
        !WriteCount(stream, values, CountWidth(plan.maxValues)))
        return false;
    for (unsigned i = 0; i < values; ++i) {
        if (!WriteCompactValue(stream, *key.GetValue(i), plan))
            return false;
    }
    if (!WriteCount(stream, subKeys, CountWidth(plan.maxSubKeys)))
        return false;
    for (unsigned i = 0; i < subKeys; ++i) {
        if (!WriteCompactKey(stream, *key.GetSubKey(i), plan, depth + 1))
            return false;
    }
    return true;
}

/*
 * Simple value:
 *   word    extension field (0)
 *   string  name
 *   dword   type, dword length, length bytes
 * A value with old data only (deleted) stores its old data here, so that
 * the record the reader expects is always there.
 */
bool WriteSimpleValue(GMEM& stream, const REGHIERVAL& value)
{
    const REGHIERVALDATA* record =
        value.GetDataRecord() ? value.GetDataRecord() : value.GetOldDataRecord();
    if (!stream.WriteWord(0) || !stream.WriteString(value.GetNameHandle()))
        return false;
    if (record)
        return WriteDataRecord(stream, *record, nullptr);
    const BYTE empty = 0;
    return stream.WriteDword(REG_SZ) && stream.WriteDword(1) && stream.Write(&empty, 1);
}

/*
 * Simple key:
 *   word    extension field (0)
 *   string  name
 *   string  empty
 *   word 0, word count   values, then the values
 *   word 0, word count   subkeys, then the subkeys
 */
bool WriteSimpleKey(GMEM& stream, const REGHIERKEY& key, int depth)
{
    if (depth > MAX_REGTREE_DEPTH)
        return false;
    const unsigned values = key.GetValueCount();
    const unsigned subKeys = key.GetSubKeyCount();
    if (!stream.WriteWord(0) || !stream.WriteString(key.GetNameHandle()) ||
        !stream.WriteWord(0) || !stream.WriteEmptyField(0, values))
        return false;
    for (unsigned i = 0; i < values; ++i) {
        if (!WriteSimpleValue(stream, *key.GetValue(i)))
            return false;
    }
    if (!stream.WriteEmptyField(0, subKeys))
        return false;
    for (unsigned i = 0; i < subKeys; ++i) {
        if (!WriteSimpleKey(stream, *key.GetSubKey(i), depth + 1))
            return false;
    }
    return true;
}

// ---- Reading ----
// Both layouts as the writers above lay them out, through the stream's
// bounds-checked readers: every count is checked against the bytes left.

struct TREEREADER {
    TREEREADER(GMEM& from, BASEYIELDER* poll) : stream(from), yielder(poll) {}
    TREEREADER(const TREEREADER&) = delete;
    TREEREADER& operator=(const TREEREADER&) = delete;
    ~TREEREADER()
    {
        for (LPCSTR handle : names)
            AGGSTRCACHE::Release(handle);
    }

    GMEM& stream;
    BASEYIELDER* yielder;
    bool compact = false;
    bool typed = false;
    bool ordered = false;
    // The compact layout's header and tables.
    BYTE dwordWidth = 0;
    BYTE subKeyWidth = 0;
    BYTE valueWidth = 0;
    std::vector<DWORD> dwords;
    bool nameTable = false;
    // The name table's names, interned once (one reference each, let go at
    // the end) and shared by the values that name them.
    std::vector<LPCSTR> names;
};

// A counted string in place in the stream, cut at its first NUL as a stored
// string is.
bool ReadCountedChars(GMEM& stream, const char*& chars, size_t& length)
{
    const DWORD start = stream.GetPosition();
    WORD counted = 0;
    const BYTE* bytes = nullptr;
    if (!stream.ReadWord(counted) || !stream.ReadInPlace(counted, bytes)) {
        stream.SeekTo(nullptr, start, REPORT_SILENT);
        return false;
    }
    chars = reinterpret_cast<const char*>(bytes);
    length = chars ? strnlen(chars, counted) : 0;
    return true;
}

// Names node by a counted string, interned from its place in the stream.
bool ReadNodeName(TREEREADER& reader, REGHIERNODE& node)
{
    const char* chars = nullptr;
    size_t length = 0;
    if (!ReadCountedChars(reader.stream, chars, length))
        return false;
    LPCSTR handle = AGGSTRCACHE::Get().Intern(chars, length);
    node.ShareNameHandle(handle);
    // The node holds the name now.
    AGGSTRCACHE::Release(handle);
    return true;
}

// Reads the header fields the stated length holds (missing ones are 0) and
// skips the rest.
bool ReadCompactHeader(TREEREADER& reader)
{
    WORD length = 0;
    BYTE fields[2] = {0, 0};
    if (!reader.stream.ReadWord(length))
        return false;
    const DWORD known = length < 2 ? length : 2;
    if (!reader.stream.Read(fields, known) || !reader.stream.Skip(length - known))
        return false;
    reader.typed = fields[0] != 0;
    reader.ordered = fields[1] != 0;
    return reader.stream.ReadByte(reader.dwordWidth) && reader.dwordWidth <= 4 &&
           reader.stream.ReadByte(reader.subKeyWidth) && reader.subKeyWidth >= 1 &&
           reader.subKeyWidth <= 4 && reader.stream.ReadByte(reader.valueWidth) &&
           reader.valueWidth >= 1 && reader.valueWidth <= 4;
}

bool ReadDwordTable(TREEREADER& reader)
{
    if (reader.dwordWidth == 0)
        return true;
    DWORD count = 0;
    if (!reader.stream.ReadDword(count) || count > reader.stream.Remaining() / sizeof(DWORD))
        return false;
    reader.dwords.resize(count);
    return count == 0 || reader.stream.Read(reader.dwords.data(), count * sizeof(DWORD));
}

bool ReadNameTable(TREEREADER& reader)
{
    BYTE present = 0;
    if (!reader.stream.ReadByte(present) || present > 1)
        return false;
    reader.nameTable = present == 1;
    if (!reader.nameTable)
        return true;
    DWORD count = 0;
    if (!reader.stream.ReadDword(count) || count > MAX_NAME_TABLE ||
        count > reader.stream.Remaining() / sizeof(WORD))
        return false;
    reader.names.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        const char* chars = nullptr;
        size_t length = 0;
        if (!GoOn(reader.yielder) || !ReadCountedChars(reader.stream, chars, length) || length == 0)
            return false;
        LPCSTR handle = AGGSTRCACHE::Get().Intern(chars, length);
        if (!handle)
            return false;
        reader.names.push_back(handle);
    }
    return true;
}

// A data record, or a DWORD-table reference when the table exists.
REGHIERVALDATA* ReadDataRecord(TREEREADER& reader)
{
    GMEM& stream = reader.stream;
    DWORD type = 0;
    if (reader.dwordWidth != 0) {
        BYTE first = 0;
        if (!stream.ReadByte(first))
            return nullptr;
        if (first == DWORD_TABLE_REFERENCE) {
            DWORD index = 0;
            if (!ReadCount(stream, reader.dwordWidth, index) || index >= reader.dwords.size())
                return nullptr;
            const DWORD value = reader.dwords[index];
            return VALDATAHIERS::Get().FindOrAdd(REG_DWORD, sizeof(value),
                                                 reinterpret_cast<const BYTE*>(&value));
        }
        BYTE rest[3];
        if (!stream.Read(rest, sizeof(rest)))
            return nullptr;
        type = first | (rest[0] << 8) | (rest[1] << 16) | (static_cast<DWORD>(rest[2]) << 24);
    } else if (!stream.ReadDword(type)) {
        return nullptr;
    }
    DWORD length = 0;
    const BYTE* bytes = nullptr;
    if (!stream.ReadDword(length) || !stream.ReadInPlace(length, bytes))
        return nullptr;
    return VALDATAHIERS::Get().FindOrAdd(type, length, bytes);
}

// Reads a data record into the node's data (old: old data).
bool ReadValueData(TREEREADER& reader, REGHIERVAL& value, bool old)
{
    REGHIERVALDATA* record = ReadDataRecord(reader);
    if (!record)
        return false;
    if (old)
        value.SetOldDataRecord(record);
    else
        value.SetDataRecord(record);
    VALDATAHIERS::Release(record);
    return true;
}

// Names value: from the name table, else from the stream.
bool ReadValueName(TREEREADER& reader, REGHIERVAL& value)
{
    if (!reader.nameTable)
        return ReadNodeName(reader, value);
    WORD index = 0;
    if (!reader.stream.ReadWord(index) || index > reader.names.size())
        return false;
    value.ShareNameHandle(index ? reader.names[index - 1] : nullptr);
    return true;
}

bool ReadValue(TREEREADER& reader, REGHIERKEY& key, DWORD position)
{
    BYTE header[4] = {REGKIND_VALUE_ADDED, REGMARK_DEFAULT, 1, 0};
    if (!reader.stream.SkipCounted() || (reader.typed && !reader.stream.Read(header, 4)) ||
        header[2] > 1 || header[3] > 1)
        return false;
    REGHIERVAL value(nullptr, header[0], header[1]);
    if (!ReadValueName(reader, value))
        return false;
    if ((header[2] && !ReadValueData(reader, value, false)) ||
        (header[3] && !ReadValueData(reader, value, true)))
        return false;
    return key.InsertValue(std::move(value), reader.ordered ? static_cast<int>(position) : -1);
}

bool ReadKeyBody(TREEREADER& reader, REGHIERKEY& key, int depth);

// A key up to its counts: the extension field, in the compact layout with
// typed entries the kind and the flags, the name, in the simple layout the
// empty string after it; key becomes a new node of those. The node is made
// in place, not on the heap: a picture has hundreds of keys.
bool ReadKeyHead(TREEREADER& reader, REGHIERKEY& key)
{
    BYTE kind = REGKIND_KEY_PRESENT;
    BYTE flags = 0;
    if (!reader.stream.SkipCounted() ||
        (reader.typed && (!reader.stream.ReadByte(kind) || !reader.stream.ReadByte(flags))))
        return false;
    key = REGHIERKEY(nullptr, kind, flags);
    return ReadNodeName(reader, key) && (reader.compact || reader.stream.SkipCounted());
}

bool ReadSubKey(TREEREADER& reader, REGHIERKEY& parent, DWORD position, int depth)
{
    REGHIERKEY child;
    if (!ReadKeyHead(reader, child) || !ReadKeyBody(reader, child, depth + 1))
        return false;
    return parent.InsertSubKey(std::move(child), reader.ordered ? static_cast<int>(position) : -1);
}

// The counts of a key: a width-sized count in the compact layout, an empty
// field and a word in the simple one. Each entry takes at least one byte.
bool ReadEntryCount(TREEREADER& reader, BYTE width, DWORD& count)
{
    if (reader.compact) {
        if (!ReadCount(reader.stream, width, count))
            return false;
    } else {
        WORD simple = 0;
        if (!reader.stream.SkipCountedReadWord(simple))
            return false;
        count = simple;
    }
    return count <= reader.stream.Remaining();
}

// Everything of a key after its name: the values, then the subkeys.
bool ReadKeyBody(TREEREADER& reader, REGHIERKEY& key, int depth)
{
    DWORD values = 0;
    DWORD subKeys = 0;
    if (depth > MAX_REGTREE_DEPTH || !GoOn(reader.yielder) ||
        !ReadEntryCount(reader, reader.valueWidth, values))
        return false;
    for (DWORD i = 0; i < values; ++i) {
        if (!ReadValue(reader, key, i))
            return false;
    }
    if (!ReadEntryCount(reader, reader.subKeyWidth, subKeys))
        return false;
    for (DWORD i = 0; i < subKeys; ++i) {
        if (!ReadSubKey(reader, key, i, depth))
            return false;
    }
    return true;
}

REGHIERKEY* ReadTopKey(TREEREADER& reader)
{
    std::unique_ptr<REGHIERKEY> top(new REGHIERKEY);
    if (!ReadKeyHead(reader, *top) || !ReadKeyBody(reader, *top, 0))
        return nullptr;
    return top.release();
}

}  // namespace

bool WriteRegHierTree(const REGHIERKEY& tree, GMEM& stream, bool compact)
{
    if (!compact)
        return WriteSimpleKey(stream, tree, 0);
    COMPACTPLAN plan;
    if (!PlanTree(tree, plan, 0))
        return false;
    FinishPlan(plan);
    return WriteCompactHeader(stream, plan) && WriteCompactKey(stream, tree, plan, 0);
}

REGHIERKEY* ReadRegistryTree(GMEM& stream, BASEYIELDER* yielder)
{
    TREEREADER reader(stream, yielder);
    const DWORD start = stream.GetPosition();
    DWORD marker = 0;
    if (!stream.ReadDword(marker))
        return nullptr;
    reader.compact = marker == COMPACT_MARKER;
    if (!reader.compact)
        stream.SeekTo(nullptr, start, REPORT_SILENT);
    else if (!ReadCompactHeader(reader) || !ReadDwordTable(reader) || !ReadNameTable(reader))
        return nullptr;
    return ReadTopKey(reader);
}
