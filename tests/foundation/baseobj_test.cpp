/*
 * Checks the base object, the named items derived from it and the sorted array of such items. The
 * comparison helpers all follow from one virtual Compare, and cloning makes an object of the same
 * class and then copies the data into it. Two small subclasses supply these overrides, so the
 * tests can see that the base code calls them. Item arrays are checked for their order, for
 * refusing duplicates and for copying by cloning.
 */
#include "foundation/baseobj.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A record with one value, ordered by it.
class NUMBEROBJ : public BASEOBJ {
public:
    explicit NUMBEROBJ(int v = 0) : value(v) {}
    // The cast is unchecked here and in Compare, so the other object must be a NUMBEROBJ as well.
    void CopyFrom(const BASEOBJ& other) override { value = static_cast<const NUMBEROBJ&>(other).value; }
    int Compare(const BASEOBJ& other) const override { return value - static_cast<const NUMBEROBJ&>(other).value; }
    // Gives Clone a blank object of this class; the value arrives afterwards through CopyFrom.
    BASEOBJ* CreateNew() const override { return new NUMBEROBJ; }
    int value;
};

// An item of another kind whose display text is not its name.
class LABELITEM : public LEITEM {
public:
    LABELITEM(LPCSTR name, LPCSTR label, int kind = 1) : LEITEM(name), m_label(label), m_kind(kind) {}
    // The kind is passed on here, while the name is left to the copying step. The label is not
    // carried over, so a clone's display text is empty.
    BASEOBJ* CreateNew() const override { return new LABELITEM(nullptr, "", m_kind); }
    int GetKind() const override { return m_kind; }
    void GetDisplayText(STR& text) const override { text = m_label; }

private:
    // Only the pointer is kept, so the text must outlive the item; the tests pass literals.
    LPCSTR m_label;
    int m_kind;
};

// Copies the names into strings, so that a comparison with the expected list goes by text and not
// by pointer.
std::vector<std::string> NamesOf(const LEARRAY& array)
{
    std::vector<std::string> names;
    for (LEARRAYITER it(array); it.More(); it.Next())
        names.push_back(it.Current()->GetName());
    return names;
}

} // namespace

TEST(BaseObjTest, DefaultsCompareBelowAndCloneAPlainObject)
{
    BASEOBJ a;
    BASEOBJ b;
    EXPECT_EQ(-1, a.Compare(b));
    EXPECT_TRUE(a.IsLess(b));
    std::unique_ptr<BASEOBJ> copy(a.Clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(&a, copy.get());
}

TEST(BaseObjTest, CloneMakesTheSameClassWithTheSameData)
{
    NUMBEROBJ seven(7);
    // The clone belongs to the caller.
    std::unique_ptr<BASEOBJ> copy(seven.Clone());
    ASSERT_NE(nullptr, dynamic_cast<NUMBEROBJ*>(copy.get()));
    EXPECT_EQ(7, static_cast<NUMBEROBJ*>(copy.get())->value);
}

TEST(BaseObjTest, EqualLessAndGreaterFollowCompare)
{
    struct CASE {
        int a, b;
        bool equal, less, greater, atMost, atLeast;
    } cases[] = {{1, 1, true, false, false, true, true},
                 {1, 2, false, true, false, true, false},
                 {2, 1, false, false, true, false, true}};
    for (const CASE& c : cases) {
        NUMBEROBJ a(c.a);
        NUMBEROBJ b(c.b);
        EXPECT_EQ(c.equal, a.IsEqual(b)) << c.a << " " << c.b;
        EXPECT_EQ(c.less, a.IsLess(b)) << c.a << " " << c.b;
        EXPECT_EQ(c.greater, a.IsGreater(b)) << c.a << " " << c.b;
        EXPECT_EQ(c.atMost, a.IsAtMost(b)) << c.a << " " << c.b;
        EXPECT_EQ(c.atLeast, a.IsAtLeast(b)) << c.a << " " << c.b;
    }
}

TEST(LeitemTest, AnAbsentNameReadsAsEmpty)
{
    LEITEM item;
    EXPECT_STREQ("", item.GetName());
    item.SetName("Setup");
    EXPECT_STREQ("Setup", item.GetName());
    // GetName points into the item's own text, so SetName must not release the old text before it
    // has copied the new one.
    item.SetName(item.GetName());   // its own text
    EXPECT_STREQ("Setup", item.GetName());
    item.SetName(nullptr);
    EXPECT_STREQ("", item.GetName());
}

TEST(LeitemTest, CloneCopiesTheNameIntoTheSameClass)
{
    LABELITEM item("name", "label", 3);
    std::unique_ptr<LEITEM> copy(item.Clone());
    EXPECT_STREQ("name", copy->GetName());
    EXPECT_EQ(3, copy->GetKind());
    EXPECT_NE(item.GetName(), copy->GetName());   // its own heap copy
}

TEST(LeitemTest, CompareOrdersByKindThenDisplayTextThenName)
{
    // Each row sets the keys against each other. In the second, the names z and a alone would give
    // the opposite order, but the display texts A and b decide first.
    struct CASE {
        LABELITEM a, b;
        int sign;
    } cases[] = {
        {{"a", "x", 1}, {"a", "x", 4}, -1},     // kinds first
        {{"z", "A", 2}, {"a", "b", 2}, -1},     // then the display texts, ignoring case
        {{"b", "same", 2}, {"A", "SAME", 2}, 1},  // then the names, ignoring case
        {{"Name", "x", 2}, {"name", "X", 2}, 0},
    };
    for (const CASE& c : cases) {
        int order = c.a.Compare(c.b);
        // Reduced to -1, 0 or 1, because the size of a text comparison's result is not fixed.
        EXPECT_EQ(c.sign, (order > 0) - (order < 0)) << c.a.GetName() << " " << c.b.GetName();
    }
    LABELITEM one("a", "x", 1);
    LABELITEM four("a", "x", 4);
    EXPECT_EQ(-3, one.Compare(four));   // the kind difference itself
}

TEST(LeitemArrayTest, KeepsItemsSortedAndRefusesEqualNames)
{
    LEARRAY array;
    for (LPCSTR name : {"beta", "Alpha", "gamma"}) {
        LEITEM* item = new LEITEM(name);
        EXPECT_EQ(SORTED_INSERTED, array.InsertSorted(item));
    }
    EXPECT_EQ((std::vector<std::string>{"Alpha", "beta", "gamma"}), NamesOf(array));

    // Equal to beta when case is ignored, so it counts as a duplicate and the owning array deletes
    // it.
    LEITEM* duplicate = new LEITEM("BETA");
    EXPECT_EQ(SORTED_DUPLICATE_DELETED, array.InsertSorted(duplicate));
    EXPECT_EQ(nullptr, duplicate);
    EXPECT_EQ(3u, array.size());

    LEITEM key("GAMMA");
    int index = -1;
    EXPECT_EQ(array.GetAt(2), array.FindObject(&key, &index));
    EXPECT_EQ(2, index);
}

TEST(LeitemArrayTest, TheTypeDefaultOrderUsesIsLessAndIsGreater)
{
    // No compare function is given, so the order comes from the items' own comparison.
    ISARRAY<LEITEM> array;
    for (LPCSTR name : {"b", "c", "a"}) {
        LEITEM* item = new LEITEM(name);
        array.InsertSorted(item);
    }
    EXPECT_STREQ("a", array.GetAt(0)->GetName());
    EXPECT_STREQ("c", array.GetAt(2)->GetName());
}

TEST(LeitemArrayTest, CopyFromClonesEveryItemInOrder)
{
    LEARRAY source;
    source.Append(new LEITEM("one"));
    source.Append(new LABELITEM("two", "label"));

    // Without a target a new array is made, which the caller owns. A given target loses its old
    // items and is itself returned, as the second half shows.
    std::unique_ptr<LEARRAY> made(LEARRAY::CopyFrom(source, nullptr));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), NamesOf(*made));
    EXPECT_NE(source.GetAt(0), made->GetAt(0));
    // 1 is the kind the LABELITEM was built with, so the clone went through its CreateNew.
    EXPECT_EQ(1, made->GetAt(1)->GetKind());

    LEARRAY target;
    target.Append(new LEITEM("old"));
    EXPECT_EQ(&target, LEARRAY::CopyFrom(source, &target));
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), NamesOf(target));
}
