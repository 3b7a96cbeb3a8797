/*
 * Checks the order in which a handler list calls its handlers and how it combines their answers.
 * Each LOGHANDLER appends a letter for the call and its control id to one shared string, so a
 * single comparison shows which handlers ran and in what order. The tests hand the handlers over
 * with new and do not delete them.
 */
#include "gui/dlghandler.h"
#include "mfc/afxwin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records every call in one log shared by the handlers of a list.
class LOGHANDLER : public DLGHANDLER {
public:
    LOGHANDLER(int id, std::string& log, bool accepts = true, bool changes = false)
        : DLGHANDLER(id), m_log(log), m_accepts(accepts), m_changes(changes)
    {
    }
    bool Store() override { return Note('S'), m_changes; }
    // Handler 1 asked about command 7 logs E17: its own id first, then the command.
    void Enable(CWnd&, int commandId) override { Note('E'), m_log += std::to_string(commandId); }
    void Load(CWnd&) override { Note('L'); }
    void Reset() override { Note('R'); }
    bool Validate(CWnd&) override { return Note('V'), m_accepts; }

private:
    void Note(char what) { m_log += what + std::to_string(m_controlId); }

    // Held by reference, so the log must outlive the list; the tests declare it first.
    std::string& m_log;
    bool m_accepts;
    bool m_changes;
};

// The loops only pass the window on; these handlers never look at it.
CWnd& NoWindow()
{
    static CWnd none;
    return none;
}

TEST(DlgHandlerList, LoopsRunEveryHandlerInOrder)
{
    std::string log;
    DLGHANDLERLIST list;
    list.Add(new LOGHANDLER(1, log));
    list.Add(new LOGHANDLER(2, log));
    list.ResetAll();
    list.LoadAll(NoWindow());
    list.EnableAll(NoWindow(), 7);
    EXPECT_TRUE(list.ValidateAll(NoWindow()));
    EXPECT_FALSE(list.StoreAll());
    EXPECT_EQ(log, "R1R2L1L2E17E27V1V2S1S2");
}

TEST(DlgHandlerList, ValidationStopsAtTheFirstRefusal)
{
    std::string log;
    DLGHANDLERLIST list;
    list.Add(new LOGHANDLER(1, log));
    list.Add(new LOGHANDLER(2, log, false));
    list.Add(new LOGHANDLER(3, log));
    EXPECT_FALSE(list.ValidateAll(NoWindow()));
    EXPECT_EQ(log, "V1V2");
}

TEST(DlgHandlerList, StoreReportsAnyChangeAndStoresAll)
{
    std::string log;
    DLGHANDLERLIST list;
    // The change comes from the first handler, so an answer taken from the last one, or a loop
    // that stops at the first change, would fail here.
    list.Add(new LOGHANDLER(1, log, true, true));
    list.Add(new LOGHANDLER(2, log));
    EXPECT_TRUE(list.StoreAll());
    EXPECT_EQ(log, "S1S2");
}

TEST(DlgHandlerList, AnEmptyListAccepts)
{
    DLGHANDLERLIST list;
    EXPECT_TRUE(list.ValidateAll(NoWindow()));
    EXPECT_FALSE(list.StoreAll());
}

} // namespace
