// CImageList: owns one common-controls image list. Not copyable; the list is
// destroyed with the object unless it was detached.
#ifndef MFC_AFXIMAGELIST_H
#define MFC_AFXIMAGELIST_H

#include <windows.h>
#include <commctrl.h>

class CImageList {
public:
    CImageList() = default;
    virtual ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // Makes a new list of cx by cy images (ILC_ flags); false when the
    // system refuses or this object already holds a list.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Destroys the held list; false when there is none.
    BOOL DeleteImageList();
    // Takes ownership of list; false when this object already holds one.
    BOOL Attach(HIMAGELIST list);
    // Gives the list up to the caller.
    HIMAGELIST Detach();

    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }
    int GetImageCount() const;

    // Appends a copy of icon; the new index, -1 on failure. The caller
    // keeps icon.
    int Add(HICON icon);
    // Replaces the image at index by a copy of icon (-1 appends); the index
    // used, -1 on failure.
    int Replace(int index, HICON icon);
    // Makes image the overlay mask numbered overlay (1 to 15).
    BOOL SetOverlayImage(int image, int overlay);
    // A new icon of the image at index (ILD_ flags), owned by the caller;
    // null on failure.
    HICON ExtractIcon(int index) const;

    HIMAGELIST m_hImageList = nullptr;
};

#endif
