// FINDFILE: a search of one folder for the entries that match a pattern,
// filtered by their hidden, system and folder attributes. Owns the search
// handle; the entry's last-write time is local time.
#ifndef FOUNDATION_FINDFILE_H
#define FOUNDATION_FINDFILE_H

#include <windows.h>

class STRARRAY;

// Attribute filters: an entry with none of these attributes is always
// wanted, another only when one of its attributes is in the filter.
const int FIND_HIDDEN_SYSTEM = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;   // 6
const int FIND_ALL = FIND_HIDDEN_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;             // 22

class FINDFILE {
public:
    FINDFILE() = default;
    ~FINDFILE() { Close(); }
    FINDFILE(const FINDFILE&) = delete;
    FINDFILE& operator=(const FINDFILE&) = delete;

    // Closes an earlier search and finds the first wanted entry of pattern,
    // with critical-error boxes suppressed. False when there is none (the
    // search is closed then).
    bool FindFirst(LPCSTR pattern, int filter);
    // FindFirst of mask ("*.*" when null or empty) inside folder.
    bool FindFirstIn(LPCSTR folder, LPCSTR mask, int filter);
    // The next wanted entry; false at the end, and the search is closed.
    bool FindNext();
    void Close();

    // The current entry; valid after FindFirst or FindNext returned true.
    const WIN32_FIND_DATAA& GetData() const { return m_data; }
    bool IsFolder() const { return (m_data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // Copies the current entry into data.
    void CopyData(WIN32_FIND_DATAA& data) const { data = m_data; }

    // Empties names, then searches folder for mask ("*.*" when null or empty),
    // hidden and system entries included and folders only when withFolders,
    // and adds the name of each entry found when allEntries or it is a
    // folder. Returns the number of names.
    int ListNames(LPCSTR folder, STRARRAY& names, bool allEntries, bool withFolders, LPCSTR mask);

    // "." and ".." never; see the filters above for the rest.
    bool IsWanted() const;

private:
    // Steps from the current entry to the first wanted one; closes the search
    // and returns false at the end or when the time cannot be converted.
    bool SkipUnwanted();
    bool ToLocalTime();

    WIN32_FIND_DATAA m_data = {};
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    int m_filter = 0;
};

#endif
