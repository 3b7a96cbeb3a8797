/*
 * Presents a file on disk as a data source: attributes, time and size come from a record, the
 * contents from a stream opened on demand. The record is either the caller's or one built from a
 * directory search, and without one the getters that rely on it fall back to zero or empty values.
 */
#include "packagefiles/filedatasrc.h"

#include "foundation/findfile.h"
#include "foundation/fname.h"
#include "foundation/iwsfile.h"
#include "packagefiles/cmprec.h"

void FILEDATASRC::GetPathText(STR& out) const
{
    out = GetPath();
}

STR FILEDATASRC::GetNamePart() const
{
    return FNAME(GetPath()).GetFileName();
}

IWSFILEDATASRC::IWSFILEDATASRC(LPCSTR path, const CMPREC* record, REPORTMODE reportMode)
    : BASEFILEDATASRC(path), m_record(record), m_reportMode(reportMode)
{
    // The caller's record is only borrowed and must outlive this object.
    if (m_record)
        return;
    FINDFILE search;
    if (!search.FindFirst(path, FIND_ALL))
        return;
    m_ownedRecord.reset(new CMPREC(search.GetData()));
    m_record = m_ownedRecord.get();
}

IWSFILEDATASRC::~IWSFILEDATASRC() = default;

DWORD IWSFILEDATASRC::GetAttributes() const
{
    return m_record ? m_record->attributes : 0;
}

FILETIME IWSFILEDATASRC::GetTime() const
{
    return m_record ? m_record->time : FILETIME{};
}

VERSION IWSFILEDATASRC::GetVersion() const
{
    VERSION version;
    version.ReadFromFile(m_path);
    return version;
}

DATASOURCE* IWSFILEDATASRC::OpenFile()
{
    if (m_stream)
        return m_stream.get();
    // Held locally until the open succeeds, so a failed attempt leaves m_stream null and a later
    // call tries again.
    std::unique_ptr<IWSFILE> stream(new IWSFILE(m_path, false, m_reportMode));
    if (!stream->OpenForRead(nullptr, REPORT_DEFAULT))
        return nullptr;
    m_stream = std::move(stream);
    return m_stream.get();
}

bool IWSFILEDATASRC::IsFolder() const
{
    return m_record && m_record->IsFolder();
}

void IWSFILEDATASRC::CloseFile()
{
    m_stream.reset();
}

STR IWSFILEDATASRC::GetSecondName() const
{
    return m_record ? m_record->GetSecondName() : STR();
}

DWORD IWSFILEDATASRC::GetSize() const
{
    // The open stream takes precedence over the size noted in the record.
    if (m_stream)
        return m_stream->GetSize();
    return m_record ? m_record->size : 0;
}
