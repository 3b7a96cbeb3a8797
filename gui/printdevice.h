// The printer as a print job reaches it: the print dialog that picks one and
// the device context the job draws on. The real door runs the common print
// dialog and draws through GDI; tests put in a door of their own to print on a
// device whose metrics they choose and whose output they read.
#ifndef GUI_PRINTDEVICE_H
#define GUI_PRINTDEVICE_H

#include <windows.h>
#include <commdlg.h>

#include <memory>

// One printer device context, owned: the destructor deletes it. Each call is
// the GDI call of the same name and returns what GDI returns.
class PRINTDC {
public:
    PRINTDC() = default;
    PRINTDC(const PRINTDC&) = delete;
    PRINTDC& operator=(const PRINTDC&) = delete;
    virtual ~PRINTDC() = default;

    virtual int GetDeviceCaps(int index) = 0;
    virtual int SetMapMode(int mode) = 0;
    // A new font owned by the caller, who deletes it with DeleteFont.
    virtual HFONT CreateFont(const LOGFONTA& font) = 0;
    virtual void DeleteFont(HFONT font) = 0;
    // The previously selected font.
    virtual HFONT SelectFont(HFONT font) = 0;
    virtual BOOL GetTextMetrics(TEXTMETRICA& metrics) = 0;
    virtual BOOL GetTextExtent(LPCSTR text, int length, SIZE& size) = 0;
    // How many of the first characters fit in maxExtent; false on failure.
    virtual BOOL GetTextFit(LPCSTR text, int length, int maxExtent, int& fit) = 0;
    virtual BOOL TextOut(int x, int y, LPCSTR text, int length) = 0;
    // 0 on failure.
    virtual LONG TabbedTextOut(int x, int y, LPCSTR text, int length, int tabCount,
                               const int* tabPositions, int tabOrigin) = 0;
    virtual int StartDoc(const DOCINFOA& info) = 0;
    virtual int StartPage() = 0;
    virtual int EndPage() = 0;
    virtual int EndDoc() = 0;
    virtual int AbortDoc() = 0;
};

// A printer device context of GDI.
class GDIPRINTDC : public PRINTDC {
public:
    // Takes dc over.
    explicit GDIPRINTDC(HDC dc) : m_dc(dc) {}
    ~GDIPRINTDC() override;

    int GetDeviceCaps(int index) override;
    int SetMapMode(int mode) override;
    HFONT CreateFont(const LOGFONTA& font) override;
    void DeleteFont(HFONT font) override;
    HFONT SelectFont(HFONT font) override;
    BOOL GetTextMetrics(TEXTMETRICA& metrics) override;
    BOOL GetTextExtent(LPCSTR text, int length, SIZE& size) override;
    BOOL GetTextFit(LPCSTR text, int length, int maxExtent, int& fit) override;
    BOOL TextOut(int x, int y, LPCSTR text, int length) override;
    LONG TabbedTextOut(int x, int y, LPCSTR text, int length, int tabCount,
                       const int* tabPositions, int tabOrigin) override;
    int StartDoc(const DOCINFOA& info) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;

private:
    HDC m_dc;
};

class PRINTERDOOR {
public:
    virtual ~PRINTERDOOR() = default;
    // Shows the print dialog described by record. When the user confirms,
    // the device context chosen (record.hDC), owned by the caller; else null.
    // The record's device mode and names, when the dialog sets them, are the
    // caller's to free.
    virtual std::unique_ptr<PRINTDC> ShowPrintDialog(PRINTDLGA& record) = 0;
};

// The door every print job uses from then on; null puts the real one (the
// common print dialog and GDI) back. Returns the previous door, null for the
// real one.
PRINTERDOOR* SetPrinterDoor(PRINTERDOOR* door);
// The door in use.
PRINTERDOOR& GetPrinterDoor();

#endif
