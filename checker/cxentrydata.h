// One package's record of a file inside a merged entry: CXDATA for a record
// that installs the file, CXDELDATA for one that deletes it, each with the
// record's version (VERSTRINGS), and the arrays that hold them in the order
// the records were added.
#ifndef CHECKER_CXENTRYDATA_H
#define CHECKER_CXENTRYDATA_H

#include "foundation/arrays.h"
#include "foundation/baseobj.h"
#include "foundation/str.h"
#include "foundation/version.h"
#include "mfc/afxfixedalloc.h"

#include <windows.h>

#include <memory>
#include <vector>

class CMPREC;
class CXFILE;
class CXOPTIONS;

// What a record says about its file's version, and the version words.
class VERSTRINGS {
public:
    enum : DWORD {
        STATE_READ = 0,               // taken from an extracted copy
        STATE_NOT_STORED = '0',       // no version information was stored with the record
        STATE_NO_VERSION = '1',       // the file has no version information
        STATE_NUMBERS = 0xFFFFFFFF,   // the record carries version numbers
    };

    VERSTRINGS() = default;
    // From a record's version: its words when the first one is set, else
    // state '1' for "no version information" (second word 0) or '0'.
    explicit VERSTRINGS(const VERSION& recordVersion);

    // Equal when either side's state is '0', both are '1', both sides' words
    // are unknown, or both pairs of words are equal.
    bool Equal(const VERSTRINGS& other) const;

    // The strings of file's version resource when they still need reading
    // (state STATE_NUMBERS or STATE_NOT_STORED): state STATE_NO_VERSION when
    // the file has none, STATE_READ and the strings when it could be read;
    // a resource that cannot be read leaves the state as it was. Silent.
    void ReadFromFile(LPCSTR file);
    // The items of a block that ReadVersionInfoBlock filled, in the first
    // translation; an item that is not there, or all of them when the block
    // has no translation, is empty. Unknown version words are taken from the
    // block's fixed information.
    void ReadStrings(const std::vector<BYTE>& block);

    // Item index (ITEM_FILE_VERSION to ITEM_PRODUCT_VERSION), null outside;
    // empty until read.
    const STR* GetItem(int index) const;
    const STR& GetDescription() const { return *GetItem(ITEM_DESCRIPTION); }
    const STR& GetLegalNotice() const { return *GetItem(ITEM_COPYRIGHT); }

    enum {
        ITEM_FILE_VERSION,
        ITEM_DESCRIPTION,
        ITEM_COPYRIGHT,
        ITEM_COMPANY,
        ITEM_INTERNAL_NAME,
        ITEM_ORIGINAL_NAME,
        ITEM_PRODUCT_NAME,
        ITEM_PRODUCT_VERSION,
        ITEM_COUNT
    };

    DWORD ms = 0xFFFFFFFF;
    DWORD ls = 0xFFFFFFFF;
    DWORD state = STATE_NUMBERS;

private:
    // Made when strings are read: most records never show theirs.
    std::unique_ptr<STR[]> m_items;
};

// A record that installs the file. The package must outlive the record.
class CXDATA : public BASEOBJ {
public:
    // The record's size, stored flag, version and time, and its folder (the
    // folder part of its path with root names and variable markers, the
    // package's one text of that folder).
    CXDATA(const CMPREC& record, CXFILE& package);

    // The folders, ignoring case.
    int Compare(const BASEOBJ& other) const override;
    // The folder as shown (variable markers dropped).
    virtual STR GetDisplayPath() const;
    virtual bool IsDeletion() const { return false; }
    // The version words as text; "" while they are unknown.
    STR GetVersionText() const;

    // Whether this record and other, two records of the file entryName,
    // differ: size, version, then the time, which with "Ignore Timestamp
    // Conflicts" counts only when both copies are stored and their CRCs
    // differ (a copy that cannot be extracted has the CRC 0).
    bool Differs(const STR& entryName, CXDATA& other, const CXOPTIONS& options);
    // Makes sure of the CRC of the stored copy (extracted into a temporary
    // file of temporaryFolder, the option's text). True when the CRC was
    // computed before, there is no copy, or no copy could be extracted (the
    // CRC then stays 0 and is not computed); false when the extracted file
    // could not be read. Silent.
    bool EnsureCrc(const STR& entryName, LPCSTR temporaryFolder);
    // Asks the package to extract this record's copy of entryName into
    // target; true when it was written. Messages are owned by owner (none
    // when null).
    bool ExtractTo(HWND owner, const STR& entryName, LPCSTR target) const;
    // What the properties sheet shows of the stored copy: extracts it once,
    // under a wait cursor, when its CRC or its version strings are still
    // missing, and takes both from it. True when a copy was extracted (the
    // record's row may show more now); false without a stored copy, with
    // nothing missing, or when the extraction failed (its message owned by
    // owner).
    bool ReadDetails(HWND owner, const STR& entryName);

    DWORD size;
    DWORD crc = 0;   // 0 until computed; a computed CRC may be 0 too
    bool crcComputed = false;
    bool stored;
    VERSTRINGS version;
    CXFILE* package;
    // Shared by the package's records of one folder; lives as long as the
    // package.
    const STR& folder;
    FILETIME time;

    DECLARE_FIXED_ALLOC(CXDATA);
};

// A record that deletes the file.
class CXDELDATA : public CXDATA {
public:
    CXDELDATA(const CMPREC& record, CXFILE& package) : CXDATA(record, package) {}

    // "Deleted Items" and the folder as shown.
    STR GetDisplayPath() const override;
    bool IsDeletion() const override { return true; }
};

// Records in the order they were added, owning them. Most names come from
// one package or a few, and a check holds an array for each name: they grow
// by a small step.
class CXDATAARR : public IARRAY<CXDATA> {
public:
    CXDATAARR() : IARRAY<CXDATA>(GROW_STEP) {}

    static const int GROW_STEP = 4;

    // Removes and deletes the records of the package at packagePath (the
    // program-wide case rule), keeping the order of the rest. The number
    // removed.
    unsigned RemovePackage(LPCSTR packagePath);
    // A record of the package at packagePath is here.
    bool HasPackage(LPCSTR packagePath) const;
};

// The deleting records of an entry.
class CXDELDATAARR : public CXDATAARR {};

// Records borrowed from entries.
class TMPDATAARR : public IARRAY<CXDATA> {
public:
    TMPDATAARR() : IARRAY<CXDATA>(32) { SetOwnsElements(false); }
};

class CXDATAARRITER : public IARRAYITER<CXDATA> {
public:
    explicit CXDATAARRITER(const MIARRAY<CXDATA>& records) : IARRAYITER<CXDATA>(records) {}
};

#endif
