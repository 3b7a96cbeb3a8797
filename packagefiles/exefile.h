// EXEFILE and PEXEFILE: the reader and editor of executable headers that the
// family file stands on. Every current-format family file is the package
// program followed by the family data, which a section named ".IWData" covers.
#ifndef PACKAGEFILES_EXEFILE_H
#define PACKAGEFILES_EXEFILE_H

#include "foundation/iwsfile.h"
#include "foundation/str.h"

#include <windows.h>

#include <memory>

// Executable kinds: the 16-bit signature that identifies the file.
enum : WORD { EXE_KIND_NONE = 0, EXE_KIND_MZ = 0x5A4D, EXE_KIND_NE = 0x454E, EXE_KIND_PE = 0x4550 };

// A 40-byte PE section header; the four relocation and line-number fields
// are not kept (written as 0).
struct EXESECTION {
    char name[8];
    DWORD virtualSize;
    DWORD virtualAddress;
    DWORD sizeOfRawData;
    DWORD pointerToRawData;
    DWORD characteristics;
};

// Reads the MS-DOS, NE and PE headers of a file and edits PE sections. A
// failed read gives kind 0, 0 or false; nothing is ever shown. The section
// edits need PE32 headers that lie wholly inside the file and fail (false) on
// any other file. Every operation except FindResource leaves the caller's
// file position as it was. Edits need a writable file.
class EXEFILE {
public:
    static const DWORD SECTION_HEADER_SIZE = 40;

    // Reads the headers of file (opened on demand). With owns the file is
    // deleted with this object.
    EXEFILE(IWSFILE* file, bool owns);
    EXEFILE(const EXEFILE&) = delete;
    EXEFILE& operator=(const EXEFILE&) = delete;
    virtual ~EXEFILE() = default;

    WORD GetKind() const { return m_kind; }
    IWSFILE& GetFile() { return *m_file; }
    DWORD GetFileAlignment() const { return m_fileAlignment; }
    DWORD GetSectionAlignment() const { return m_sectionAlignment; }
    WORD GetSectionCount() const { return m_sectionCount; }

    // PointerToRawData of the first section of that name (first 8 characters,
    // case ignored); 0 when there is none.
    DWORD FindSectionOffset(LPCSTR name);
    // The header of section index; false when it cannot be read.
    bool ReadSection(WORD index, EXESECTION& section);
    // Inserts a section header at position (-1: the end). rawPointer 0 means
    // the file size, virtualAddress 0 the first address after the last
    // section. Grows the headers by one file alignment when they lack room.
    bool AddSection(LPCSTR name, int position, DWORD rawPointer, DWORD size,
                    DWORD virtualAddress, DWORD characteristics);
    // VirtualSize = size, SizeOfRawData = size rounded up to the file
    // alignment, then RecomputeSizes. False when there is no such section.
    bool SetSectionSize(LPCSTR name, DWORD size);
    bool SetSectionRawPointer(LPCSTR name, DWORD offset);
    // SizeOfImage, SizeOfCode, SizeOfInitializedData and
    // SizeOfUninitializedData from the section table.
    bool RecomputeSizes();
    // Appends zero bytes up to the next multiple of the file alignment.
    bool PadToFileAlignment();
    // Zeroes data directory entry index; true without a change when the
    // optional header has no such entry.
    bool ClearDataDirectory(DWORD index);
    bool SetSizeOfHeaders(DWORD value);

    // Positions the file at the data of resource (type, name), numeric ids
    // or names, and gives its length; false when it is missing (length is
    // left alone then). This reader knows the resources of NE files: with
    // flag, a string resource (type 0x8006) is string id name of its block,
    // and the file is positioned at its characters.
    virtual bool FindResource(LPCSTR type, LPCSTR name, bool flag, DWORD& length);
    // String id of an NE file; false (text unchanged) when it is missing.
    virtual bool ReadString(UINT id, STR& text);
    virtual DWORD GetNewHeaderOffset() const { return m_newHeader; }
    // The NE resource alignment (1 << the table's shift count); 0 for others.
    DWORD GetResourceAlignment() const { return m_resourceAlignment; }

protected:
    bool IsPEHeaders() const { return m_kind == EXE_KIND_PE && m_sectionTable != 0; }
    bool ReadAt(DWORD offset, void* buffer, DWORD count);
    bool ReadWordAt(DWORD offset, WORD& value);
    bool ReadDwordAt(DWORD offset, DWORD& value);
    bool WriteAt(DWORD offset, const void* buffer, DWORD count);
    bool WriteDwordAt(DWORD offset, DWORD value);

    DWORD m_rsrcOffset = 0;
    DWORD m_rsrcAddress = 0;
    DWORD m_rsrcSize = 0;

private:
    void Detect();
    void DetectPE();
    void DetectNE();
    bool FindNEEntry(LPCSTR type, LPCSTR name, DWORD& entry);
    bool NEIdMatches(WORD id, LPCSTR wanted);
    bool SkipNEStrings(DWORD offset, UINT count, DWORD& position);
    int FindSection(LPCSTR name);
    bool WriteSection(WORD index, const EXESECTION& section);
    bool InsertSectionHeader(int position, const EXESECTION& section);
    bool GrowHeaders();
    bool MoveTailUp(DWORD from, DWORD distance);
    DWORD NextVirtualAddress();

    // The file read and edited; m_ownedFile holds it too when it is ours.
    std::unique_ptr<IWSFILE> m_ownedFile;
    IWSFILE* m_file;
    WORD m_kind = EXE_KIND_NONE;
    DWORD m_newHeader = 0;
    DWORD m_fileHeader = 0;
    DWORD m_optionalHeader = 0;
    DWORD m_optionalSize = 0;
    DWORD m_sectionTable = 0;
    WORD m_sectionCount = 0;
    DWORD m_fileAlignment = 0;
    DWORD m_sectionAlignment = 0;
    DWORD m_neResources = 0;
    DWORD m_resourceShift = 0;
    DWORD m_resourceAlignment = 0;
};

// EXEFILE for PE files: finds resources in the ".rsrc" section and keeps the
// ".IWData" section that covers the family data.
class PEXEFILE : public EXEFILE {
public:
    PEXEFILE(IWSFILE* file, bool owns) : EXEFILE(file, owns) {}

    bool IsPE() const { return IsPEHeaders(); }

    // type and name are numeric ids (MAKEINTRESOURCE) or names; when the name
    // is a language directory, the first language 0 or 1033 is taken. flag is
    // not used by PE files.
    bool FindResource(LPCSTR type, LPCSTR name, bool flag, DWORD& length) override;
    // String id of the string table, in the ANSI code page; false (text
    // unchanged) when it is missing or empty.
    bool ReadString(UINT id, STR& text) override;

    // For a family file whose data start at dataBase: pads the file to its
    // file alignment, adds the ".IWData" section at the end of the table when
    // missing and sets its size to the file size minus dataBase. When the
    // headers had to grow, the data moved and dataBase is raised with them.
    // False when the file is not PE or a write fails.
    bool UpdateDataSection(DWORD& dataBase);

private:
    bool FindDirectoryEntry(DWORD directory, LPCSTR id, DWORD& entry);
    bool FindLanguageEntry(DWORD directory, DWORD& entry);
    bool NameMatches(DWORD nameOffset, LPCSTR name);
};

#endif
