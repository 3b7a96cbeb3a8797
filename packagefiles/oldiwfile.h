// OLDIWFILE: the old format of family files, a plain file without package
// program. All numbers little-endian:
//
//   0      6     "ZORKEL", compared ignoring case
//   6      4     T: the trailer
//   10     4     L: length of the trailer's stored record
//   14     2     V: 4980
//   16           data region: the blocks of the block table, end to end
//   T      6     "ZORKEL"
//   T+6    2     V again
//   T+8    4     0x0300005F, not checked
//   T+12   L     the trailer record as stored blocks
//
// The trailer record: dword 0 | block table ("Block_List" layout) | picture
// options ("Descs" layout) | the flat record list | the info record (see
// oldinforecord.cpp). Old files open through OpenIWFile when they are not in
// the current format; saving one writes the old format again, and SaveAs
// converts it into a current-format file.
#ifndef PACKAGEFILES_OLDIWFILE_H
#define PACKAGEFILES_OLDIWFILE_H

#include "foundation/gmem.h"
#include "packagefiles/iwfile.h"

const WORD OLDIW_VALUE = 4980;
const DWORD OLDIW_TRAILER_MARK = 0x0300005F;
const DWORD OLDIW_DATA_START = 16;
// The info record's two leading words.
const DWORD OLDIW_INFO_MAGIC = 0xA6B7C8D9;

class OLDIWFILE : public IWFILE {
public:
    // Opens (reading the whole trailer) or, with IWMODE_CREATE, creates an
    // empty old file; see GetOpenStatus.
    OLDIWFILE(HWND owner, LPCSTR name, int mode, REPORTMODE report, BASEYIELDER* yielder, bool rollbackFile);

    // IWFILE.
    bool OpenForWrite(HWND owner, BASEYIELDER* yielder) override;
    using IWFILE::OpenForWrite;
    bool WriteFile(HWND owner, BASEYIELDER* yielder) override;
    // The old layout: WriteOldLayout.
    bool WriteInfoBlocks(HWND owner, BASEYIELDER* yielder) override;
    // The 6 bytes at the position against the signature; a mismatch shows
    // 541 by the report mode.
    bool CheckTag() override;
    // Always a conversion: CreateCopyAs with every part.
    IWFILE* SaveAs(HWND owner, LPCSTR name, BASEYIELDER* yielder, WORD kindCode) override;
    void SetAttachedBlock(GMEM* stream, int index) override;
    GMEM* GetAttachedBlock(int index) override;
    // The signature at the position.
    bool WriteTag() override;

    // The trailer and everything in it; false with the open status set.
    bool ReadOldLayout(HWND owner, BASEYIELDER* yielder);
    // The trailer at the end of the data region, then the head at 0; the
    // file ends after the trailer. False at the first failure, the trailer
    // then perhaps half written.
    bool WriteOldLayout(HWND owner, BASEYIELDER* yielder);

    // The info record of the trailer. Read: false on a short read or wrong
    // words; fewer than 8 bytes left is no record, which reads as the
    // defaults. Write: false when the stream cannot hold it.
    bool ReadOldInfoRecord(GMEM& stream);
    bool WriteOldInfoRecord(GMEM& stream);

    // The spare data stream, carried in the info record as it came.
    GMEM& GetSpareData() { return m_spareData; }

private:
    bool ReadTrailer(HWND owner, BASEYIELDER* yielder);
    bool ParseTrailer(HWND owner, GMEM& trailer, BASEYIELDER* yielder);
    bool ReadInfoTail(GMEM& stream);
    bool ReadAttachedBlocks(GMEM& stream);
    void ResetInfo();
    void AddFormatVersionRecord();

    WORD m_value = OLDIW_VALUE;
    GMEM m_spareData;
};

#endif
