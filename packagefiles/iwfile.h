// IWFILE: a family file (picture or package) as a disk file that also owns
// everything read from it - record tree, block table, picture options,
// version records, rollback registry header, registry pictures and attached
// blocks - and exposes them through virtual operations that each on-disk
// format implements. Files are opened through OpenIWFile (or FCHECK), never
// constructed directly; the open status tells how opening went.
#ifndef PACKAGEFILES_IWFILE_H
#define PACKAGEFILES_IWFILE_H

#include "foundation/gmem.h"
#include "foundation/iwsfile.h"
#include "foundation/str.h"
#include "foundation/uuidval.h"
#include "packagefiles/addremove.h"
#include "packagefiles/dirsection.h"
#include "packagefiles/rbregs.h"
#include "packagefiles/verinfos.h"
#include "packagefiles/wkstnrq.h"

#include <windows.h>

#include <memory>

class BASEYIELDER;
class CMPCNT;
class CMPDESC;
class CMPDESCS;
class CMPREC;
class DLLMRKARRAY;
class SSTRARRAY;
class FBLOCKS;
class INIFILE;
class REGHIERKEY;
class REGVAL;

// Open statuses; ReportOpenStatus turns each into a message and a result.
enum : int {
    IWOPEN_OK = 0,
    IWOPEN_MISSING = 1,
    IWOPEN_IN_USE = 2,
    IWOPEN_WRONG_FORMAT = 3,
    IWOPEN_CORRUPT = 4,
    IWOPEN_NEWER_FORMAT = 5,
    IWOPEN_CREATE_FAILED = 6,
    IWOPEN_WRITE_FAILED = 7,
    IWOPEN_CANCELLED = 8,
    IWOPEN_PROVIDER_ACCESS = 9,
    IWOPEN_PROVIDER_10 = 10,
    IWOPEN_PROVIDER_11 = 11,
    IWOPEN_PROVIDER_13 = 13,
    IWOPEN_PROVIDER_14 = 14,
};

// Kind codes: a package, or a self-installing file. Each names the package
// program resource (RCDATA) written at the head of the file.
const WORD IWKIND_PACKAGE = 801;
const WORD IWKIND_SELF_INSTALLING = 803;

// The opening mode that creates a new file; every other mode opens an
// existing one, read-only for 0.
const int IWMODE_READ = 0;
const int IWMODE_WRITE = 1;
const int IWMODE_CREATE = 2;

// IWFILE::Save modes: write as is, trim the data region first, or the
// save that skips an unchanged file and updates an outdated package program.
enum : int { IWSAVE_PLAIN = 0, IWSAVE_TRIM = 1, IWSAVE_IF_CHANGED = 2 };

const int ATTACHED_BLOCK_COUNT = 3;

// IWFILE::MergeFrom flags: the parts taken from the source.
enum : DWORD {
    IWMERGE_DESCS = 0x001,
    IWMERGE_RECORDS = 0x002,
    IWMERGE_REQUIREMENTS = 0x004,   // the workstation requirements and the attached blocks
    IWMERGE_VER_INFS = 0x008,
    IWMERGE_RB_REGS = 0x010,
    IWMERGE_DEFAULTS = 0x040,
    IWMERGE_ADD_REMOVE = 0x080,
    IWMERGE_FILE_ID = 0x100,
    IWMERGE_ALL = 0x37F,       // every part but the "Add_Remove" record
    IWMERGE_ALL_OLD = 0x3FF,
    IWMERGE_ALL_BUT_RECORDS = 0x3FD,
};

// IWFILE::PrepareIniRecord modes: keep text files, and INI files that hold
// changes; or keep INI files only.
enum : int { INIPREPARE_CHANGES = 0, INIPREPARE_INI_ONLY = 1 };
// Resolves a kept INI model (its variables, say) for PrepareIniRecord; false
// fails the preparation.
typedef bool (*INIRESOLVER)(INIFILE& ini, void* argument);

// The defaults that the header information holds.
struct IWDEFAULTS {
    BYTE installMode = 1;          // 1..10
    bool installFlag = false;
    BYTE fileRemoveMode = 10;      // records that are not folders
    BYTE folderRemoveMode = 10;    // folder records
};

class IWFILE : public IWSFILE, public RBREGTREES {
public:
    // Opens name (mode not IWMODE_CREATE) silently; a failure sets the open
    // status (1 missing, 2 cannot be opened, or the provider's code).
    IWFILE(LPCSTR name, int mode, REPORTMODE report, bool rollbackFile, WORD kindCode);
    // Frees everything; does not save.
    ~IWFILE() override;

    // 0 while the file is sound. A section or record found damaged after
    // opening turns it to 4 (IWOPEN_CORRUPT), as a damaged header does.
    int GetOpenStatus() const { return m_openStatus; }
    void MarkDamaged()
    {
        if (m_openStatus == IWOPEN_OK)
            m_openStatus = IWOPEN_CORRUPT;
    }
    WORD GetKindCode() const { return m_kindCode; }
    bool IsRollbackFile() const { return m_rollbackFile; }
    WORD GetFormatVersion() const { return m_formatVersion; }
    const UUIDVAL& GetFileId() const { return m_fileId; }
    IWDEFAULTS& GetDefaults() { return m_defaults; }
    bool GetPictureVersionInfo() const { return m_pictureVersionInfo; }
    void SetPictureVersionInfo(bool on) { m_pictureVersionInfo = on; }
    // Whether anything was changed since opening; a mode-2 save of an
    // unchanged file writes nothing.
    bool IsChanged() const { return m_changed; }
    void SetChanged() { m_changed = true; }

    // Shows the open status's message through this file's error reporter
    // (once, by the report mode) and gives its result code. True for status 0.
    bool ReportOpenStatus(HWND owner, int& result);
    // With status 3 or 4 and a file provider that reports an error, the
    // status becomes FileErrorToOpenStatus of that error.
    void UpdateOpenStatus();

    // Writes everything back: registry pictures, then (mode 1) the data
    // region trimmed, then the named sections; mode 2 writes only a changed
    // file and then brings an outdated package program up to date. False at
    // the first failure (shown by the report mode). A file found damaged is
    // not written at all: its open status's message is shown instead. A file
    // that was opened, or saved before, is saved into a copy beside it that
    // replaces it when complete: a failed save leaves it as it was (and this
    // object marked damaged once it worked on the copy). A new file is
    // written in place until its first save.
    bool Save(HWND owner, int mode, BASEYIELDER* yielder);
    // The first write (WriteFile) of a file just created. A new file whose
    // first write failed would not open: it is reported as one whose start
    // could not be written (open status 7, its message and result code) and
    // deleted.
    bool WriteNewFile(HWND owner, BASEYIELDER* yielder, int& result);

    // Registry pictures of the root types 10..13 (other values are clamped),
    // one tree per root outside the deletion set (normalSet) and one in it.
    // The tree is read on first use from the data of the matching registry
    // root record; without such a record, create makes an empty tree and the
    // record. Null when there is none (or it cannot be read). The file keeps
    // the trees.
    REGHIERKEY* GetRegistryTree(HWND owner, int rootType, bool normalSet, BASEYIELDER* yielder, bool create);
    // The tree of a registry root record, its set chosen by its deletion flag.
    REGHIERKEY* GetRegistryTreeOfRecord(HWND owner, const CMPREC& record, BASEYIELDER* yielder);
    // The deletion-set tree (marked changed): the stored one, else made empty.
    REGHIERKEY* GetRollbackRegistryTree(int rootType) override;
    void FreeRegistryTree(int rootType, bool normalSet);
    bool HasLoadedRegistryTrees() const;
    // Stores the loaded tree of the root as the data of its registry root
    // record (made when missing). True when there is no tree to store.
    bool StoreRegistryTree(HWND owner, int rootType, BASEYIELDER* yielder, bool normalSet);

    // The data of a record's block written into data from its start (a
    // memory stream or a file): expanded, or with raw the stored blocks as
    // they lie in the file. False (data partly filled) when the block is
    // missing, lies outside the file or does not expand to the record's size.
    bool ReadRecordData(HWND owner, const CMPREC& record, DATASOURCE& data, BASEYIELDER* yielder,
                        bool raw = false);
    // Stores source as the record's data: the blocks are written straight
    // into a block of MaxCompressedSize bytes, which shrinks to what was
    // written when it was newly appended. The record's size becomes the
    // source's length, its kind bits (0x04 to 0x20) become kind and its
    // stored flag says whether data were stored. An empty source only
    // releases the record's block (true); a source that cannot be opened
    // does the same and gives false, as does a failed store, which leaves
    // the record without data.
    bool StoreRecordData(HWND owner, CMPREC& record, WORD kind, DATASOURCE& source, BASEYIELDER* yielder);
    // Expands the record's data into destination (a disk file, cut to the
    // record's size), then gives it the record's time and attributes. A
    // record of size 0 only empties the destination first. False for a
    // shortcut record and when a step fails (shown by the files' modes).
    bool CopyRecordDataTo(HWND owner, const CMPREC& record, IWSFILE& destination, BASEYIELDER* yielder);

    // Writes the record's content to a new disk file at path (0 in code on
    // success). code 1: the file cannot be created; 2: the disk was full, 3:
    // the data could not be copied (the file is deleted then). A shortcut
    // record is made again through the shortcut maker (SetShortcutMaker):
    // 3 when its description cannot be read (or no maker is set), 1 when
    // the link cannot be made.
    virtual bool ExtractRecord(HWND owner, const CMPREC& record, LPCSTR path, BASEYIELDER* yielder, int& code);
    // A link file as a shortcut record's description (SHORTCUTHOOKS), any
    // other file as the record's data.
    bool StoreFromDisk(HWND owner, CMPREC& record, LPCSTR path, BASEYIELDER* yielder);
    // Stores the disk file at path as the data of record (a file record made
    // from its entry) when storeData, else keeps its description only.
    virtual bool AddDiskRecord(HWND owner, CMPREC& record, LPCSTR path, bool storeData, BASEYIELDER* yielder);
    // The step the rollback operations share (rollbackrecs.h): the record of
    // path found or made, with rollback mode mode. In mode 0 the record is in
    // the deletion set and keeps the file's data when storeData. With
    // shortcutKind, a made record whose data were not stored becomes a
    // shortcut record. With fillSize, a file the disk lists with size 0 is
    // opened for its size. False with record null when the path's record is
    // neither found nor on disk, or cannot be stored.
    bool FindOrAddRollbackRecord(HWND owner, LPCSTR path, DWORD mode, bool storeData, bool shortcutKind,
                                 CMPREC*& record, BASEYIELDER* yielder, bool fillSize);
    // "HKEY_LOCAL_MACHINE\Software\Tool": the first component names the
    // root; the key of the others in file's registry tree of that root gets
    // value's type and data in its value valueName (null or "" the default
    // value). False when the root, key or value is missing or the store
    // cannot take the data.
    static bool SetRegistryValueData(IWFILE& file, LPCSTR valuePath, LPCSTR valueName, const REGVAL& value);

    // ---- Making packages ----

    // Takes a picture of this PC into this (new) file by options, in order:
    // the options that hold for this system read their registry root or scan
    // their folder (records without data, but INI and text files, which keep
    // theirs for a compare); an option that added records is
    // copied into the file's options. Then the file is saved. The setting
    // "Picture Version Information" is read first. False when a step fails
    // or the yielder (may be null) says stop.
    bool TakePicture(HWND owner, const CMPDESCS& options, CMPCNT* counters, BASEYIELDER* yielder);
    // The differences of after against before written into this file (a new
    // package): the changes pass and, with after, the deletions pass. Without
    // after the disk as it is now takes its place. With setMode8 the default
    // install mode becomes 8 first. False, the file deleted, when a step
    // fails or the yielder says stop.
    bool FindChanges(HWND owner, IWFILE& before, IWFILE* after, CMPCNT* counters, BASEYIELDER* yielder,
                     bool doChanges, bool doDeletions, bool setMode8);
    // Copies record of source (with the folders of its path) into this file's
    // tree, in the deletion set when intoDeletionSet, replacing a record of
    // the same path; its stored blocks are copied as they lie (never expanded
    // or compressed again). The copy, or null when a step fails.
    CMPREC* InsertRecordCopy(HWND owner, const CMPREC& record, IWFILE& source, bool intoDeletionSet,
                             BASEYIELDER* yielder);
    // Stores tree as the data of the registry root record of rootType in the
    // set asked (the record made when missing). False when it cannot be
    // written or stored.
    bool StoreRegistryRoot(HWND owner, int rootType, const REGHIERKEY& tree, BASEYIELDER* yielder, bool normalSet);
    // The live registry of the root as a new tree (owned by the caller); null
    // when it cannot be read or the yielder says stop.
    static REGHIERKEY* ReadLiveRegistryRoot(int rootType, BASEYIELDER* yielder);
    // Stores live (the registry of rootType as read now) into this file's
    // normal set: what changed against other's picture of that root, or all
    // of it when other (may be null) has none. The root's trees of this file
    // are then forgotten. False when a step fails.
    bool StoreRegistryFromPicture(HWND owner, IWFILE* other, REGHIERKEY& live, int rootType, BASEYIELDER* yielder);
    // Adds the record of the disk file or folder at path (a record path is
    // made from it) with the file's data when storeData. The record, or null.
    CMPREC* AddFileFromDisk(HWND owner, LPCSTR path, BASEYIELDER* yielder, bool storeData, CMPCNT* counters);
    // The same under the record path given.
    CMPREC* AddFileAtRecordPath(HWND owner, LPCSTR path, LPCSTR recordPath, BASEYIELDER* yielder, bool storeData,
                                CMPCNT* counters);
    // The stored data of a record as text; null when it has none or they
    // hold a NUL byte.
    std::unique_ptr<STR> ReadRecordText(HWND owner, const CMPREC& record);
    // The INI model (named by the record's path) of a record's stored data;
    // null when it has none or they do not parse.
    std::unique_ptr<INIFILE> ReadIniRecord(HWND owner, const CMPREC& record);
    // Stores ini, as its lines, as the record's data (file kind).
    bool StoreIniRecord(HWND owner, CMPREC& record, const INIFILE& ini, BASEYIELDER* yielder);
    // Reads an INI record into ini and keeps it by mode: INIPREPARE_INI_ONLY
    // drops a text file; INIPREPARE_CHANGES keeps a text file and an INI
    // file marked changed (the mark cleared), and drops any other. A kept
    // model then goes through resolve (may be null). False, ini null, when
    // dropped or unreadable; false with ini kept when resolve fails.
    bool PrepareIniRecord(HWND owner, const CMPREC& record, std::unique_ptr<INIFILE>& ini, int mode,
                          INIRESOLVER resolve, void* argument);
    // The INI model of a picture's record: its stored data, else the disk
    // file at its path; null when neither reads.
    std::unique_ptr<INIFILE> ReadIniOfPicture(HWND owner, const CMPREC& record);
    // Takes from source the parts that flags name (IWMERGE_*), in a fixed
    // order, stopping at the first failure (records copied before stay).
    bool MergeFrom(HWND owner, IWFILE& source, DWORD flags);
    // Splits this package into machinePart and userPart (new files; either
    // may be null): each record of both sets, with its data, goes into the
    // user part when it is user-specific (a per-user root, or a per-user
    // variable's folder), else into the machine part; then each part takes
    // every other part of this file (the requirements only with
    // keepRequirements) but the variables and picture options of the other
    // part, and the user part clears the requirements that concern the
    // machine (free space, restart, all users). Both are saved and closed.
    // False, both deleted, when a step fails or the yielder says stop.
    bool RebuildFrom(HWND owner, IWFILE* machinePart, IWFILE* userPart, bool keepRequirements, CMPCNT* counters,
                     BASEYIELDER* yielder);
    // RebuildFrom into new packages at the paths (null or "": that part is
    // not made).
    bool RebuildFromFiles(HWND owner, LPCSTR machinePath, LPCSTR userPath, bool keepRequirements,
                          CMPCNT* counters, BASEYIELDER* yielder);
    // Releases the record's block (and a registry root record's trees) and
    // removes it with its subtree from the tree.
    void RemoveRecordAndData(CMPREC* record);
    // Removes the records of path from the sets asked; an empty path with
    // fromDeletionSet removes every top-level record of the deletion set.
    void RemovePath(LPCSTR path, bool fromNormalSet, bool fromDeletionSet);
    // The share of the data region that holds no data: (C + F - U) / (C + F)
    // of the blocks' capacities C, their used bytes U and the free room F at
    // the end of the region; 0 for an empty table.
    double GetUnusedFraction();
    // Repacks the file when the unused fraction reaches the packing
    // threshold; repacked tells whether it did. False when the repack fails
    // or the yielder says stop.
    bool CompactIfNeeded(HWND owner, BASEYIELDER* yielder, bool& repacked);
    // Moves the stored blocks together; true where the format has nothing to
    // move.
    virtual bool Repack(HWND, BASEYIELDER*) { return true; }

    // The format's operations.
    virtual void SetAddRemove(const ADDREMOVE*) {}
    virtual ADDREMOVE* GetAddRemove() { return nullptr; }
    virtual CMPDESCS* GetCmpDescs() { return m_descs.get(); }
    const CMPDESCS* GetCmpDescsConst() { return GetCmpDescs(); }
    virtual FBLOCKS* GetBlockList() { return m_blockList.get(); }
    virtual CMPREC* GetRecordTree() { return m_recordTree.get(); }
    // Writes the whole file (as WriteFile).
    virtual bool OpenForWrite(HWND owner, BASEYIELDER* yielder) = 0;
    using IWSFILE::OpenForWrite;
    // Opens for writing and saves in mode 0.
    virtual bool WriteFile(HWND owner, BASEYIELDER* yielder) = 0;
    // Writes every named section and the directory.
    virtual bool WriteInfoBlocks(HWND owner, BASEYIELDER* yielder) = 0;
    // Whether every part to be saved fits its stored layout; false, after a
    // message, when one does not, so that a save writes nothing.
    virtual bool FitsItsLayouts(HWND) { return true; }
    virtual RBREGSHDR* GetRbRegsHeader();
    virtual bool CheckTag() = 0;
    // A copy of this file under name, opened; null on failure (shown).
    virtual IWFILE* SaveAs(HWND owner, LPCSTR name, BASEYIELDER* yielder, WORD kindCode) = 0;
    // Takes stream (owned; null removes the block) as attached block index.
    virtual void SetAttachedBlock(GMEM* stream, int index) = 0;
    // Attached block index positioned after its caller's leading fields; null
    // when missing. The file keeps the stream.
    virtual GMEM* GetAttachedBlock(int index) = 0;
    virtual bool WriteTag() = 0;
    virtual bool TrimDataRegion(HWND) { return true; }
    virtual double GetUnusedDataSpace() { return 0.0; }
    // WriteFile; copying another file's reboot settings is not kept here.
    // WriteFile, then, unless other is null, takes other's reboot settings
    // into the requirements (saved with the file's next save).
    virtual bool WriteAndCopyRebootSettings(HWND owner, BASEYIELDER* yielder, IWFILE* other);
    virtual bool NeedsStubUpdate() { return false; }
    // The pending-files program (FindSupportFile); false when none.
    virtual bool FindPendingFilesProgram(HWND owner, STR& path, STR& fileName);
    virtual void ReduceDataEnd(DWORD) {}
    virtual bool UpdateStub(HWND) { return true; }
    virtual VERINFOS* GetVerInfos() { return m_verInfos.get(); }
    const VERINFOS* GetVerInfosConst() { return GetVerInfos(); }
    // The workstation requirements; the file keeps them.
    virtual WKSTNRQ* GetRequirements() { return m_requirements.get(); }

protected:
    // One option of a picture: its registry root or its folder, into this
    // file. added tells whether it added records.
    // Writes stored (blocks as they lie) into a block of this file, which
    // block names; false, block -1, when it cannot be taken or written.
    bool WriteRawBlock(HWND owner, GMEM& stored, LONG& block);
    bool TakeOption(HWND owner, const CMPDESC& option, CMPCNT* counters, BASEYIELDER* yielder, bool& added);
    bool SplitRecords(HWND owner, IWFILE* machinePart, IWFILE* userPart, const SSTRARRAY& userVariables,
                      CMPCNT* counters, BASEYIELDER* yielder);
    // Save's steps on this object's file as it is named now.
    bool SaveInPlace(HWND owner, int mode, BASEYIELDER* yielder);
    bool CompareInto(HWND owner, IWFILE& before, IWFILE* after, CMPCNT* counters, BASEYIELDER* yielder,
                     bool doChanges, bool doDeletions);
    // The changes pass and the deletions pass of two pictures.
    bool ComparePictures(HWND owner, IWFILE& before, IWFILE& after, CMPCNT* counters, BASEYIELDER* yielder,
                         bool doChanges, bool doDeletions);
    // The changes pass against the disk as it is now: what the options of
    // before find on disk that before lacks or holds otherwise.
    bool CompareWithDisk(HWND owner, IWFILE& before, CMPCNT* counters, BASEYIELDER* yielder);
    // A registry root record of walked in the pass: the changes (pass 0) go
    // into the normal set, what was removed (pass 1, or pass 0 when both
    // passes run) into the deletion set.
    // Registry data that name program libraries leave markers: set for
    // what changed or came, clear for what was removed.
    bool CompareRegistryRoot(HWND owner, int pass, IWFILE& walked, IWFILE& other, const CMPREC& record,
                             bool bothPasses, DLLMRKARRAY& markers, BASEYIELDER* yielder);
    bool WorkOffDllMarkers(HWND owner, const DLLMRKARRAY& markers, IWFILE& before, IWFILE& after,
                           BASEYIELDER* yielder);
    friend class COMPAREPASS;

    struct REGISTRYTREE {
        std::unique_ptr<REGHIERKEY> tree;
        bool loaded = false;
        bool changed = false;
    };

    REGISTRYTREE& TreeSlot(int rootType, bool normalSet);
    CMPREC* FindRegistryRecord(int rootType, bool normalSet);
    // Why a file that could not be opened for reading was not: missing, a
    // folder (not a package), or in use.
    int StatusOfUnopenedFile();

    int m_openStatus = IWOPEN_OK;
    int m_mode;
    UUIDVAL m_fileId;
    WORD m_kindCode;
    IWDEFAULTS m_defaults;
    bool m_rollbackFile;
    WORD m_formatVersion = 0;
    bool m_pictureVersionInfo = false;
    bool m_changed = false;
    // Whether the file on disk is one that opens: it was opened, or saved.
    bool m_complete = false;
    std::unique_ptr<CMPREC> m_recordTree;
    std::unique_ptr<CMPDESCS> m_descs;
    std::unique_ptr<FBLOCKS> m_blockList;
    std::unique_ptr<VERINFOS> m_verInfos;
    std::unique_ptr<WKSTNRQ> m_requirements;
    std::unique_ptr<RBREGSHDR> m_rbRegsHeader;
    REGISTRYTREE m_registryTrees[4][2];
    std::unique_ptr<GMEM> m_attachedBlocks[ATTACHED_BLOCK_COUNT];

private:
    bool SaveBeside(HWND owner, int mode, BASEYIELDER* yielder);
    // The two ways StoreRecordData packs a record's data into blocks.
    bool StoreIntoOwnBlock(HWND owner, FBLOCKS& blocks, CMPREC& record, DATASOURCE& source, BASEYIELDER* yielder);
    bool StoreIntoNewBlock(HWND owner, FBLOCKS& blocks, CMPREC& record, DATASOURCE& source, BASEYIELDER* yielder);
};

// The open status of a file provider's error code: 11501-11505 give 9,
// 11508 gives 1 (missing), 11510, 11506, 11507 and 11509 give 10, 11, 13
// and 14; any other code gives 2.
int FileErrorToOpenStatus(DWORD code);
// The command result of a file provider's error code.
int FileErrorToResultCode(DWORD code);
// "Packing Threshold" (settings group "General", 0 to 100, default 10) as
// a fraction, read once per process; ResetPackingThreshold makes the next
// call read it again.
double GetPackingThreshold();
void ResetPackingThreshold();
// 803 for a self-installing file, else 801.
WORD PackageKindCode(bool selfInstalling);

// Opens (or with mode IWMODE_CREATE creates) the family file name through
// the family-file factory. Shows the open status's message by report and
// gives its result code. The open file (owned by the caller), or null; a
// half-made new file is deleted then.
IWFILE* OpenIWFile(HWND owner, LPCSTR name, int mode, REPORTMODE report, int& result, BASEYIELDER* yielder,
                   bool rollbackFile, WORD kindCode);
// The family-file factory: a new current-format file object, whatever its
// open status (owned by the caller).
IWFILE* MakeFamilyFile(HWND owner, LPCSTR name, int mode, REPORTMODE report, BASEYIELDER* yielder, bool rollbackFile,
                       WORD kindCode);
// A new empty package (a self-installing one with the flag), written; null
// on failure (shown).
IWFILE* ConvertToPackage(HWND owner, LPCSTR name, bool selfInstalling);

// Makes the link file at path from a shortcut record's stored description,
// with ExtractRecord's codes (the layer that knows shortcuts sets it).
typedef bool (*SHORTCUTMAKER)(IWFILE& file, HWND owner, const CMPREC& record, LPCSTR path, int& code);
// Sets the shortcut maker (null: none, shortcut records give code 3);
// returns the one set before.
SHORTCUTMAKER SetShortcutMaker(SHORTCUTMAKER maker);

// What making packages needs of shortcuts, from the layer that knows them:
// store reads the link file at path into record as its description
// (shortcut kind), false when path is no link or cannot be read; equal
// tells whether two shortcut records hold equal descriptions (false when
// either cannot be read). Without them links are plain files.
struct SHORTCUTHOOKS {
    bool (*store)(IWFILE& file, HWND owner, CMPREC& record, LPCSTR path, BASEYIELDER* yielder) = nullptr;
    bool (*equal)(IWFILE& first, const CMPREC& a, IWFILE& second, const CMPREC& b) = nullptr;
};
// Sets the hooks; returns those set before.
SHORTCUTHOOKS SetShortcutHooks(const SHORTCUTHOOKS& hooks);
const SHORTCUTHOOKS& GetShortcutHooks();

#endif
