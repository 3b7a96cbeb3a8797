/*
 * Forwards printer calls to GDI on one owned device context and decides which door hands such
 * contexts out. GetPrinterDoor answers the door last given to SetPrinterDoor or, while that is
 * null, the built-in one, whose ShowPrintDialog wraps the dialog's HDC in a GDIPRINTDC. An
 * installed door is only borrowed, so it has to outlive its time in g_door.
 */
#include "gui/printdevice.h"

GDIPRINTDC::~GDIPRINTDC()
{
    if (m_dc)
        DeleteDC(m_dc);
}

int GDIPRINTDC::GetDeviceCaps(int index) { return ::GetDeviceCaps(m_dc, index); }

int GDIPRINTDC::SetMapMode(int mode) { return ::SetMapMode(m_dc, mode); }

HFONT GDIPRINTDC::CreateFont(const LOGFONTA& font) { return ::CreateFontIndirectA(&font); }

void GDIPRINTDC::DeleteFont(HFONT font)
{
    if (font)
        DeleteObject(font);
}

HFONT GDIPRINTDC::SelectFont(HFONT font) { return static_cast<HFONT>(SelectObject(m_dc, font)); }

BOOL GDIPRINTDC::GetTextMetrics(TEXTMETRICA& metrics) { return ::GetTextMetricsA(m_dc, &metrics); }

BOOL GDIPRINTDC::GetTextExtent(LPCSTR text, int length, SIZE& size)
{
    return GetTextExtentPoint32A(m_dc, text, length, &size);
}

BOOL GDIPRINTDC::GetTextFit(LPCSTR text, int length, int maxExtent, int& fit)
{
    // GDI wants a size to fill, but only the count is used. fit is written on success alone, so a
    // failed call leaves the caller's value as it was.
    SIZE size;
    INT count = 0;
    if (!GetTextExtentExPointA(m_dc, text, length, maxExtent, &count, nullptr, &size))
        return FALSE;
    fit = count;
    return TRUE;
}

BOOL GDIPRINTDC::TextOut(int x, int y, LPCSTR text, int length)
{
    return ::TextOutA(m_dc, x, y, text, length);
}

LONG GDIPRINTDC::TabbedTextOut(int x, int y, LPCSTR text, int length, int tabCount,
                               const int* tabPositions, int tabOrigin)
{
    return ::TabbedTextOutA(m_dc, x, y, text, length, tabCount, const_cast<INT*>(tabPositions),
                          tabOrigin);
}

int GDIPRINTDC::StartDoc(const DOCINFOA& info) { return ::StartDocA(m_dc, &info); }

int GDIPRINTDC::StartPage() { return ::StartPage(m_dc); }

int GDIPRINTDC::EndPage() { return ::EndPage(m_dc); }

int GDIPRINTDC::EndDoc() { return ::EndDoc(m_dc); }

int GDIPRINTDC::AbortDoc() { return ::AbortDoc(m_dc); }

namespace {

class COMMONPRINTERDOOR : public PRINTERDOOR {
public:
    std::unique_ptr<PRINTDC> ShowPrintDialog(PRINTDLGA& record) override
    {
        // PrintDlgA answers zero for a cancel as well as for an error, so both end in null.
        if (!PrintDlgA(&record) || !record.hDC)
            return nullptr;
        return std::make_unique<GDIPRINTDC>(record.hDC);
    }
};

COMMONPRINTERDOOR g_commonDoor;
PRINTERDOOR* g_door = nullptr;

}  // namespace

PRINTERDOOR* SetPrinterDoor(PRINTERDOOR* door)
{
    PRINTERDOOR* previous = g_door;
    g_door = door;
    return previous;
}

PRINTERDOOR& GetPrinterDoor() { return g_door ? *g_door : g_commonDoor; }
