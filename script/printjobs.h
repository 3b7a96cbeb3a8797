// The print jobs of the PrintFile command: IWPRNTJOB prints a family file's
// lines on a printer in "Arial" at 11 points with a heading, a normal and a
// bold font and three tab stops for the columns of file lines; DUMPJOB writes
// the same lines into a text file, one per line, and needs no printer.
#ifndef SCRIPT_PRINTJOBS_H
#define SCRIPT_PRINTJOBS_H

#include "foundation/iwsfile.h"
#include "foundation/str.h"
#include "gui/printjob.h"

#include <memory>

class IWPRNTJOB : public PRNTJOB {
public:
    enum { TAB_COUNT = 3 };

    IWPRNTJOB();

    // The print dialog, fonts and page metrics of PRNTJOB, then the tab
    // stops: -(16u + L), 17u + L and 24u + L for the margin unit u and the
    // left margin L (the first one negative: the size column is right-aligned).
    bool Setup(PRINTJOBOWNER* owner) override;

    // The bold underlined font.
    virtual void SelectHeadingFont();
    virtual void SelectNormalFont();
    virtual void SelectBoldFont();
    // text cut to the printable width less two margin units; returns text.
    virtual STR& FitToPageWidth(STR& text);

    const int* GetTabPositions() const { return m_tabs; }

private:
    int m_tabs[TAB_COUNT] = {0, 0, 0};
};

// Writes the lines into a text file instead of printing them: no printer, no
// print dialog. The lines go into a new file beside the target, which
// replaces the target only when the document ends complete; a stopped or
// failed dump leaves the target as it was.
class DUMPJOB : public IWPRNTJOB {
public:
    // With append the dump follows what the target holds already (the dumps
    // of the files before this one in the same command).
    DUMPJOB(LPCSTR target, bool append);
    // EndDoc without reset.
    ~DUMPJOB() override;

    // Keeps owner; nothing else to set up.
    bool Setup(PRINTJOBOWNER* owner) override;
    // Opens the stream; false (shown) when no file can be made beside the target.
    bool StartDoc(LPCSTR documentName) override;
    // The text and a line end; false when the owner stops the job or the
    // file cannot take the line (shown once).
    bool PrintLine(LPCSTR text, int alignment) override;
    bool PrintTabbedLine(LPCSTR text, int tabCount, const int* tabPositions) override;
    // A complete document replaces the target (shown when it cannot).
    void EndDoc(bool reset) override;
    STR& TruncateToWidth(STR& text, int) override { return text; }
    STR& FitToPageWidth(STR& text) override { return text; }
    void SelectHeadingFont() override {}
    void SelectNormalFont() override {}
    void SelectBoldFont() override {}

    // Closes a stream opened before and opens a new one beside the target,
    // holding the target's text when appending.
    virtual bool OpenStream();

    // Whether the last document replaced the target.
    bool IsWritten() const { return m_written; }

private:
    HWND MessageOwner() const;
    bool CopyTargetIntoStream();
    bool WriteLine(LPCSTR text);
    void DiscardStream();

    STR m_target;
    bool m_append;
    std::unique_ptr<IWSFILE> m_stream;
    bool m_streamOpen = false;
    bool m_written = false;
};

#endif
