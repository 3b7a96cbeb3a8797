// A printer for print-job tests: a device with metrics the test chooses, a
// print dialog that answers at once, and a record of everything drawn and
// every spooler call. Letters are 6 units wide and "W" 9, so that a measure
// taken with the wrong letter shows.
#ifndef TESTS_GUI_FAKEPRINTER_H
#define TESTS_GUI_FAKEPRINTER_H

#include "gui/printdevice.h"
#include "gui/printjob.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

struct FAKEOUTPUT {
    std::string text;
    int x = 0;
    int y = 0;
    int page = 0;
    HFONT font = nullptr;
    std::vector<int> tabs;
    int tabOrigin = -1;
};

// What the device saw; it outlives the device, which the job deletes.
struct FAKEPRINTLOG {
    std::vector<std::string> calls;   // "StartDoc Name", "StartPage", ...
    std::vector<FAKEOUTPUT> lines;
    std::map<HFONT, LOGFONTA> fonts;
    std::vector<HFONT> deletedFonts;
    HFONT selected = nullptr;
    HFONT nextOwnFont = nullptr;   // the font the next device holds; null: FAKEPRINTDC::OwnFont()
    bool deviceDeleted = false;
    int page = 0;

    // Failure injection: the call that fails (1 = the first), 0 = none.
    int failStartDoc = 0;
    int failStartPage = 0;
    int failEndPage = 0;
    int failEndDoc = 0;
    int failTextOut = 0;
    int startPages = 0;
    int endPages = 0;
    int textOuts = 0;

    int Count(const std::string& call) const
    {
        int count = 0;
        for (const std::string& c : calls)
            count += c == call;
        return count;
    }
};

class FAKEPRINTDC : public PRINTDC {
public:
    static constexpr int DPI = 100;
    static constexpr int WIDTH = 850;
    static constexpr int HEIGHT = 1100;
    static HFONT OwnFont() { return reinterpret_cast<HFONT>(0xF00); }

    explicit FAKEPRINTDC(FAKEPRINTLOG& log) : m_log(log)
    {
        m_log.selected = m_log.nextOwnFont ? m_log.nextOwnFont : OwnFont();
    }
    ~FAKEPRINTDC() override { m_log.deviceDeleted = true; }

    int GetDeviceCaps(int index) override
    {
        switch (index) {
        case LOGPIXELSY: return DPI;
        case PHYSICALWIDTH: return WIDTH;
        case PHYSICALHEIGHT: return HEIGHT;
        default: return 0;
        }
    }
    int SetMapMode(int mode) override
    {
        m_log.calls.push_back("SetMapMode " + std::to_string(mode));
        return MM_TEXT;
    }
    HFONT CreateFont(const LOGFONTA& font) override
    {
        HFONT handle = reinterpret_cast<HFONT>(static_cast<ULONG_PTR>(0x100 + m_log.fonts.size()));
        m_log.fonts[handle] = font;
        return handle;
    }
    void DeleteFont(HFONT font) override { m_log.deletedFonts.push_back(font); }
    HFONT SelectFont(HFONT font) override
    {
        HFONT previous = m_log.selected;
        m_log.selected = font;
        return previous;
    }
    // Height: the font's height, one more when bold, two more when underlined.
    BOOL GetTextMetrics(TEXTMETRICA& metrics) override
    {
        std::memset(&metrics, 0, sizeof(metrics));
        const LOGFONTA& font = m_log.fonts.at(m_log.selected);
        metrics.tmHeight = std::abs(font.lfHeight) + (font.lfWeight >= FW_BOLD ? 1 : 0) +
                           (font.lfUnderline ? 2 : 0);
        metrics.tmExternalLeading = 2;
        return TRUE;
    }
    BOOL GetTextExtent(LPCSTR text, int length, SIZE& size) override
    {
        size.cx = Width(text, length);
        size.cy = 10;
        return TRUE;
    }
    BOOL GetTextFit(LPCSTR text, int length, int maxExtent, int& fit) override
    {
        int width = 0;
        fit = 0;
        while (fit < length && width + Width(text + fit, 1) <= maxExtent)
            width += Width(text + fit++, 1);
        return TRUE;
    }
    BOOL TextOut(int x, int y, LPCSTR text, int length) override
    {
        if (++m_log.textOuts == m_log.failTextOut)
            return FALSE;
        m_log.lines.push_back({std::string(text, length), x, y, m_log.page, m_log.selected, {}, -1});
        return TRUE;
    }
    LONG TabbedTextOut(int x, int y, LPCSTR text, int length, int tabCount,
                       const int* tabPositions, int tabOrigin) override
    {
        if (++m_log.textOuts == m_log.failTextOut)
            return 0;
        m_log.lines.push_back({std::string(text, length), x, y, m_log.page, m_log.selected,
                               std::vector<int>(tabPositions, tabPositions + tabCount), tabOrigin});
        return MAKELONG(Width(text, length), 10);
    }
    int StartDoc(const DOCINFOA& info) override
    {
        m_log.calls.push_back(std::string("StartDoc ") + info.lpszDocName);
        return m_log.failStartDoc ? -1 : 1;
    }
    int StartPage() override
    {
        m_log.calls.push_back("StartPage");
        if (++m_log.startPages == m_log.failStartPage)
            return -1;
        ++m_log.page;
        return 1;
    }
    int EndPage() override
    {
        m_log.calls.push_back("EndPage");
        return ++m_log.endPages == m_log.failEndPage ? -1 : 1;
    }
    int EndDoc() override
    {
        m_log.calls.push_back("EndDoc");
        return m_log.failEndDoc ? -1 : 1;
    }
    int AbortDoc() override
    {
        m_log.calls.push_back("AbortDoc");
        return 1;
    }

private:
    static int Width(LPCSTR text, int length)
    {
        int width = 0;
        for (int i = 0; i < length; ++i)
            width += text[i] == 'W' ? 9 : 6;
        return width;
    }

    FAKEPRINTLOG& m_log;
};

// A print dialog that confirms at once (or cancels) and hands out the fake
// device, naming the printer in a device mode unless told not to. Installed
// for its lifetime.
class FAKEPRINTERDOOR : public PRINTERDOOR {
public:
    explicit FAKEPRINTERDOOR(FAKEPRINTLOG& log) : m_log(log), m_previous(SetPrinterDoor(this)) {}
    ~FAKEPRINTERDOOR() override { SetPrinterDoor(m_previous); }

    std::unique_ptr<PRINTDC> ShowPrintDialog(PRINTDLGA& record) override
    {
        shown = record;
        if (cancel)
            return nullptr;
        if (printerName) {
            record.hDevMode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
            DEVMODEA* mode = static_cast<DEVMODEA*>(GlobalLock(record.hDevMode));
            lstrcpynA(reinterpret_cast<char*>(mode->dmDeviceName), printerName, CCHDEVICENAME);
            GlobalUnlock(record.hDevMode);
        }
        return std::make_unique<FAKEPRINTDC>(m_log);
    }

    PRINTDLGA shown = {};
    bool cancel = false;
    LPCSTR printerName = "Fake Printer";

private:
    FAKEPRINTLOG& m_log;
    PRINTERDOOR* m_previous;
};

// A task stand-in: stops after a number of polls and keeps the status texts.
class FAKEJOBOWNER : public PRINTJOBOWNER {
public:
    HWND GetOwnerWindow() const override { return nullptr; }
    bool Continue() override { return ++polls <= pollsAllowed; }
    void SetText(int line, LPCSTR text) override { texts.push_back(std::to_string(line) + ":" + text); }

    int polls = 0;
    int pollsAllowed = 1000000;
    std::vector<std::string> texts;
};

#endif
