/*
 * Checks the order of two list items under a column and direction, and the detection of whether a
 * list is already ascending. Both go through the same callback, which hands the pair to
 * CompareListItems; the rows supply their texts through GetColumnText.
 */
#include "gui/listitem.h"
#include "gui/listsort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A row of texts; an empty text means the column has none.
class ROW : public LISTCTRLITEM {
public:
    ROW(std::string name, std::string size) : m_texts{std::move(name), std::move(size)} {}

    // Sets text even when it returns false. The column indexes the array unchecked, so only 0 and
    // 1 are allowed.
    bool GetColumnText(STR& text, int column, LISTCTRL*) const override
    {
        text = m_texts[column].c_str();
        return !m_texts[column].empty();
    }

    std::string m_texts[2];
};

// Adapts CompareListItems to the callback form. The context is ignored and the list is null, which
// suits rows that never use it.
int CompareByDefault(void*, int column, const LISTCTRLITEM* item1, const LISTCTRLITEM* item2)
{
    return CompareListItems(column, item1, item2, nullptr);
}

// Reduces a comparison to -1, 0 or 1, since only its sign matters: 5 gives 1 - 0 = 1, and -5 gives
// 0 - 1 = -1.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// Descending reverses only the chosen column. Beta and alpha both have size "10", so the names
// decide, and Beta comes after alpha in either direction.
TEST(ListSort, OrdersPairsByColumnWithColumnZeroBreakingTies)
{
    const ROW alpha("alpha", "10");
    const ROW beta("Beta", "10");
    const ROW gamma("gamma", "2");
    const ROW noSize("delta", "");
    const ROW alphaTwin("ALPHA", "10");
    struct CASE {
        const LISTCTRLITEM* item1;
        const LISTCTRLITEM* item2;
        int column;
        bool ascending;
        int order;
    } cases[] = {
        {&alpha, &beta, 0, true, -1},    // case is ignored
        {&alpha, &beta, 0, false, 1},
        {&alpha, &alpha, 0, false, 0},
        {&alpha, &alphaTwin, 0, false, 0},  // equal items stay equal either way
        {&alpha, &alphaTwin, 1, false, 0},
        {&alphaTwin, &alpha, 1, false, 0},
        {&alpha, &alphaTwin, 1, true, 0},
        {&alpha, &gamma, 1, true, -1},   // texts, not numbers: "10" < "2"
        {&alpha, &gamma, 1, false, 1},
        {&beta, &alpha, 1, true, 1},     // equal sizes: by name
        {&beta, &alpha, 1, false, 1},    // and the name tie-break stays ascending
        {&noSize, &alpha, 1, true, 1},   // no text counts as equal: by name
        {nullptr, &alpha, 0, true, -1},  // nulls first
        {&alpha, nullptr, 0, true, 1},
        {nullptr, nullptr, 1, true, 0},
    };
    for (const CASE& c : cases) {
        const LISTSORT sort = {&CompareByDefault, nullptr, c.column, c.ascending};
        // The casts hold because every item in the table that is not null is a ROW.
        EXPECT_EQ(c.order, Sign(sort.Order(c.item1, c.item2)))
            << (c.item1 ? static_cast<const ROW*>(c.item1)->m_texts[0] : "null") << " / "
            << (c.item2 ? static_cast<const ROW*>(c.item2)->m_texts[0] : "null") << " column " << c.column
            << (c.ascending ? " up" : " down");
    }
}

// For {c, a, b} by size, "1" before "5" decides at once for ascending. For {a, b, c} the equal
// pair a, b is passed over and "5" before "1" decides against it. Without an unequal pair the
// answer is false, and the names are not used to break the tie.
TEST(ListSort, AscendingIsDecidedByTheFirstUnequalPair)
{
    const ROW a("a", "5");
    const ROW b("b", "5");
    const ROW c("c", "1");
    struct CASE {
        std::vector<const LISTCTRLITEM*> items;
        int column;
        bool ascending;
    } cases[] = {
        {{}, 0, false},
        {{&a}, 0, false},
        {{&a, &b, &c}, 0, true},
        {{&c, &b, &a}, 0, false},
        {{&a, &a, &b, &a}, 0, true},     // only the first unequal pair counts
        {{&a, &b}, 1, false},            // all equal by the column
        {{&a, &b, &c}, 1, false},
        {{&c, &a, &b}, 1, true},
    };
    for (const CASE& test : cases)
        EXPECT_EQ(test.ascending, IsAscendingBy(test.items, &CompareByDefault, nullptr, test.column))
            << test.items.size() << " items, column " << test.column;
}

} // namespace
