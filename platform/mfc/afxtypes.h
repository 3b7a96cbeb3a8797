// CPoint, CSize and CRect: the Win32 point, size and rectangle with the
// class library's constructors and the few operations the windows use.
#ifndef MFC_AFXTYPES_H
#define MFC_AFXTYPES_H

#include <windows.h>

// Adds no fields to POINT, so the address of a CPoint can be handed to Win32 wherever an LPPOINT
// is wanted.
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x, int y) : POINT{x, y} {}
    CPoint(POINT point) : POINT(point) {}
    // The point packed in a message's lParam (signed coordinates).
    explicit CPoint(LPARAM packed)
        : POINT{static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))}
    {
    }
    bool operator==(POINT other) const { return x == other.x && y == other.y; }
    bool operator!=(POINT other) const { return !(*this == other); }
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx, int cy) : SIZE{cx, cy} {}
    CSize(SIZE size) : SIZE(size) {}
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rect) : RECT(rect) {}
    // Right and bottom lie one past the last pixel: top left (10, 20) with size (30, 40) gives
    // right 40 and bottom 60, so Width() returns 30 again.
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the half: left 0 and right 5 give x 2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    bool operator==(const RECT& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const RECT& other) const { return !(*this == other); }
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Points on the left and top edges count as inside, those on the right and bottom edges do
    // not.
    BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }
    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    // Each edge moves inward, so the width shrinks by twice dx: 100 wide with dx 10 becomes 80.
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    // Points at this object itself, so what the callee writes changes the rectangle.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};

#endif
