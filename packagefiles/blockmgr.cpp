/*
 * Forwards a block table's questions to its file, once a table registered.
 */
#include "packagefiles/blockmgr.h"

DWORD NEWBLOCKMGR::GetDataStart() const
{
    return m_table ? m_file.GetBlockDataStart(*m_table) : 0;
}

bool NEWBLOCKMGR::AcceptNewBlock(DWORD size)
{
    return m_table && m_file.AcceptNewBlock(*m_table, size);
}
