// Block managers: what a block table asks of its family file, namely where
// the file's data area begins and whether a new block may be added at its end.
#ifndef PACKAGEFILES_BLOCKMGR_H
#define PACKAGEFILES_BLOCKMGR_H

#include <windows.h>

class FBLOCKS;

class BLOCKMGR {
public:
    BLOCKMGR() = default;
    BLOCKMGR(const BLOCKMGR&) = delete;
    BLOCKMGR& operator=(const BLOCKMGR&) = delete;
    virtual ~BLOCKMGR() = default;

    // File offset of the first block.
    virtual DWORD GetDataStart() const = 0;
    // True when the file can take a new block of size bytes at its end.
    virtual bool AcceptNewBlock(DWORD size) = 0;
    // Called once by the table the manager serves; the table outlives no manager.
    virtual void Register(FBLOCKS& table) = 0;
};

// The old format: the data area begins at 16 and every block is accepted.
class OLDBLOCKMGR : public BLOCKMGR {
public:
    DWORD GetDataStart() const override { return 16; }
    bool AcceptNewBlock(DWORD) override { return true; }
    void Register(FBLOCKS&) override {}
};

// The current-format family file as its block tables see it. The file tells
// its tables apart (the info table and the data table) by the table passed.
class BLOCKFILE {
public:
    virtual ~BLOCKFILE() = default;
    virtual DWORD GetBlockDataStart(const FBLOCKS& table) const = 0;
    // May move other regions of the file to make room; false refuses the block.
    virtual bool AcceptNewBlock(const FBLOCKS& table, DWORD size) = 0;
};

// The current format: both answers come from the file, which the manager
// borrows (the file owns the table that owns the manager).
class NEWBLOCKMGR : public BLOCKMGR {
public:
    explicit NEWBLOCKMGR(BLOCKFILE& file) : m_file(file) {}

    // Before a table registered: 0 and refused.
    DWORD GetDataStart() const override;
    bool AcceptNewBlock(DWORD size) override;
    void Register(FBLOCKS& table) override { m_table = &table; }

private:
    BLOCKFILE& m_file;
    FBLOCKS* m_table = nullptr;
};

#endif
