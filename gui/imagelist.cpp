/*
 * Turns icon resource ids into image-list indices, loading an icon when its id and overlay flag
 * are first requested together. IMAGELIST passes a request to its sorted cache, which on a miss
 * loads through g_loadIcon, adds the picture to the same image list and records the outcome,
 * failures included.
 */
#include "gui/imagelist.h"

namespace {

HICON LoadIconResource(UINT id, int size)
{
    return static_cast<HICON>(
        LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

ICONRESOURCELOADER g_loadIcon = &LoadIconResource;

int CompareIconIndex(const ICONINDEX& element, const ICONINDEX& key)
{
    if (element.overlay != key.overlay)
        return element.overlay ? 1 : -1;
    if (element.id != key.id)
        return element.id < key.id ? -1 : 1;
    return 0;
}

} // namespace

ICONRESOURCELOADER SetIconResourceLoader(ICONRESOURCELOADER loader)
{
    ICONRESOURCELOADER previous = g_loadIcon;
    g_loadIcon = loader ? loader : &LoadIconResource;
    return previous;
}

ICONINDICES::ICONINDICES() : SARRAY<ICONINDEX>(&CompareIconIndex, 32) {}

int ICONINDICES::GetIndex(UINT id, HICON icon, IMAGELIST& images, bool overlay)
{
    if (id == 0)
        return icon ? AddToList(icon, images, overlay) : -1;
    ICONINDEX entry = {id, -1, static_cast<BYTE>(overlay ? 1 : 0)};
    bool found = false;
    const unsigned position = Find(entry, &found);
    if (found)
        return GetAt(position).index;
    const HICON loaded = g_loadIcon(id, images.GetIconSize());
    if (loaded) {
        entry.index = AddToList(loaded, images, overlay);
        // The image list has copied the picture, so keeping the loaded icon would leak a handle.
        DestroyIcon(loaded);
    }
    // Adding the image left the array alone, so position from the failed search still keeps it
    // sorted.
    InsertAt(entry, position);
    return entry.index;
}

int ICONINDICES::AddToList(HICON icon, IMAGELIST& images, bool overlay)
{
    const int image = images.Add(icon);
    if (!overlay || image < 0)
        return image;
    if (m_overlayCount >= MAX_OVERLAYS)
        return -1;
    // Overlay numbers start at 1: with two registered, the next becomes 3. The count moves only on
    // success, so a refused number is tried again.
    const int number = images.SetOverlay(image, m_overlayCount + 1);
    if (number > 0)
        ++m_overlayCount;
    return number;
}

IMAGELIST::IMAGELIST(bool small) : m_small(small ? 1 : 0)
{
    const int size = GetIconSize();
    Create(size, size, ILC_COLOR4 | ILC_MASK, 0, 16);
}

int IMAGELIST::AddIcon(UINT id, HICON icon, bool overlay)
{
    return m_indices.GetIndex(id, icon, *this, overlay);
}

int IMAGELIST::SetOverlay(int image, int overlay)
{
    if (image == -1 || !SetOverlayImage(image, overlay))
        return -1;
    return overlay;
}
