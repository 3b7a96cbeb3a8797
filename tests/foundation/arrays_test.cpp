/*
 * Exercises the pointer and value arrays, their sorted variants, the iterators over them and the
 * binary search they can be ordered by. The tests pin down growth in steps, who owns an element
 * after each insert or removal, and what a loop sees when the array changes under it. Ownership is
 * observed through TRACKED elements, which raise a flag in the test when they are destroyed. A bad
 * index shows a box and ends the process, so those cases run as death tests with the box sent to
 * stderr.
 */
#include "foundation/arrayiter.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// An element that reports its own deletion.
struct TRACKED {
    explicit TRACKED(int v, bool* deletedFlag = nullptr) : value(v), deleted(deletedFlag) {}
    ~TRACKED()
    {
        if (deleted)
            *deleted = true;
    }
    int value;
    // Points to a variable of the test, which can still be read once the element itself is gone;
    // null when nobody asks.
    bool* deleted;
};

int CompareTracked(const TRACKED* element, const TRACKED* key)
{
    // The sign places the element relative to the key: negative means it comes before. The plain
    // difference works because the test values are far too small to overflow.
    return element->value - key->value;
}

int CompareInts(const int& element, const int& key)
{
    return element - key;
}

// The search hands back the collection pointer and an index and knows nothing of the container,
// which is why a std::vector can be searched here.
int CompareIntAt(const void* collection, unsigned index, const void* key)
{
    const std::vector<int>& values = *static_cast<const std::vector<int>*>(collection);
    return values[index] - *static_cast<const int*>(key);
}

// The death-test child shows the box on stderr, where EXPECT_EXIT reads it.
int WriteBoxToStderr(HWND, LPCSTR text, LPCSTR, UINT)
{
    fprintf(stderr, "%s\n", text);
    fflush(stderr);
    return IDOK;
}

class ODDREJECTINGITER : public IARRAYITER<TRACKED> {
public:
    using IARRAYITER<TRACKED>::IARRAYITER;
    // True keeps an element in the loop, so the even values are the ones seen.
    bool Accept(TRACKED* element) const override { return element->value % 2 == 0; }
};

class INTS : public ARRAY<int> {
public:
    explicit INTS(int growStep = 32) : ARRAY<int>(growStep) {}
    // The tests that use INTS do not look values up, so a fixed "not found" is enough.
    int FindIndex(const int&) const override { return -1; }
};

class ODDREJECTINGINTITER : public ARRAYITER<int> {
public:
    using ARRAYITER<int>::ARRAYITER;
    bool Accept(const int& element) const override { return element % 2 == 0; }
};

} // namespace

TEST(ArrayBinarySearchTest, FindsOrGivesTheInsertionPlace)
{
    // Without a match, index is where the key would have to be inserted: 4 among {1, 3, 5} belongs
    // at 2, and 6 belongs at 3, one past the last element.
    struct CASE {
        std::vector<int> values;
        int key;
        unsigned index;
        bool found;
    } cases[] = {
        {{1, 3, 5}, 4, 2, false},
        {{1, 3, 5}, 0, 0, false},
        {{1, 3, 5}, 6, 3, false},
        {{1, 3, 5}, 3, 1, true},
        {{1, 3, 5}, 1, 0, true},
        {{1, 3, 5}, 5, 2, true},
        {{}, 7, 0, false},
        {{1}, 1, 0, true},
        {{1}, 0, 0, false},
        {{1}, 2, 1, false},
        {{1, 3, 5, 7}, 4, 2, false},
        {{1, 3, 5, 7}, 6, 3, false},
        {{1, 3, 5, 7}, 8, 4, false},
        {{1, 3, 5, 7, 9}, 2, 1, false},
    };
    for (const CASE& c : cases) {
        // Starts as the opposite of the expected answer, so a search that left the flag untouched
        // would fail.
        bool found = !c.found;
        unsigned index = BinarySearch(&c.values, &c.key, &CompareIntAt,
                                      static_cast<unsigned>(c.values.size()), &found);
        EXPECT_EQ(c.index, index) << "key " << c.key << " among " << c.values.size();
        EXPECT_EQ(c.found, found) << "key " << c.key << " among " << c.values.size();
    }
}

TEST(ArrayBinarySearchTest, AmongEqualElementsReturnsTheOneTheHalvingMeetsFirst)
{
    std::vector<int> values = {2, 2, 2, 2, 2};
    int key = 2;
    bool found = false;
    // The middle of five elements is index 2 and matches at the first probe. A caller therefore
    // cannot count on getting the first of several equal elements.
    EXPECT_EQ(2u, BinarySearch(&values, &key, &CompareIntAt, 5, &found));
    EXPECT_TRUE(found);
}

TEST(ArrayGrowthTest, GrowToAddsWholeSteps)
{
    // Steps are added to the present capacity, not rounded to a multiple: 5 with step 10 becomes
    // 15, and 32 goes through 64 and 96 to 128 to hold 100. False means only that nothing grew,
    // which covers both enough room already and a step of zero.
    struct CASE {
        int step;
        size_t capacity;
        size_t n;
        bool grown;
        size_t newCapacity;
    } cases[] = {
        {32, 0, 1, true, 32},
        {32, 32, 33, true, 64},
        {32, 32, 100, true, 128},
        {32, 32, 32, false, 32},
        {32, 64, 10, false, 64},
        {10, 5, 6, true, 15},
        {0, 0, 1, false, 0},
        {0, 8, 9, false, 8},
    };
    for (const CASE& c : cases) {
        BASEVECTOR<int> vector(c.step);
        vector.reserve(c.capacity);
        EXPECT_EQ(c.grown, vector.GrowTo(c.n)) << c.step << " " << c.capacity << " " << c.n;
        EXPECT_EQ(c.newCapacity, vector.capacity()) << c.step << " " << c.capacity << " " << c.n;
    }
}

TEST(ArrayGrowthTest, CapacityGoesByWholeStepsKeepingOneSlotFree)
{
    MIARRAY<TRACKED> array(32);
    EXPECT_EQ(0u, array.capacity());
    std::vector<size_t> capacities;
    for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(array.Add(new TRACKED(i)));
        // Entry i is the capacity after i + 1 inserts. The 32nd insert finds 31 elements and needs
        // 32 slots plus the free one, 33 in all, so the capacity goes to 64 although 32 would just
        // have held the elements.
        capacities.push_back(array.capacity());
    }
    EXPECT_EQ(32u, capacities[0]);
    EXPECT_EQ(32u, capacities[30]);   // 31 elements
    EXPECT_EQ(64u, capacities[31]);   // the 32nd insert grew first
    EXPECT_EQ(64u, capacities[62]);
    EXPECT_EQ(96u, capacities[63]);
}

TEST(ArrayGrowthTest, StepZeroNeverGrowsAndLeavesTheElementWithTheCaller)
{
    bool deleted = false;
    // Lives on the stack, so the array must neither keep it nor delete it when Add refuses.
    TRACKED element(1, &deleted);
    MIARRAY<TRACKED> array(0);
    EXPECT_FALSE(array.Add(&element));
    EXPECT_TRUE(array.empty());
    EXPECT_FALSE(deleted);

    INTS values(0);
    EXPECT_FALSE(values.Add(5));
    EXPECT_TRUE(values.empty());
}

TEST(PointerArrayTest, InsertAtPlacesBeforeTheIndexAndIndexOfFindsThePointer)
{
    MIARRAY<TRACKED> array;
    TRACKED* a = new TRACKED(1);
    TRACKED* b = new TRACKED(2);
    TRACKED* c = new TRACKED(3);
    ASSERT_TRUE(array.Add(a));
    ASSERT_TRUE(array.Add(c));
    ASSERT_TRUE(array.InsertAt(b, 1));
    EXPECT_EQ(b, array.GetAt(1));
    // ElementAt gives the address of the slot, hence the dereference, while GetAt gives the stored
    // pointer. The insert at 1 has moved c from 1 to 2.
    EXPECT_EQ(c, *array.ElementAt(2));
    EXPECT_EQ(2, array.IndexOf(c));
    // Holds the same value as b but is another object; IndexOf compares addresses, not contents.
    TRACKED equalButOther(2);
    EXPECT_EQ(-1, array.IndexOf(&equalButOther));
}

TEST(PointerArrayTest, DeleteModesFollowTheOwnsFlag)
{
    // Only DELETE_IF_OWNED looks at the owns flag; the other two modes override it in either
    // direction.
    struct CASE {
        bool owns;
        DELETEMODE mode;
        bool deletes;
    } cases[] = {
        {true, KEEP_ELEMENTS, false},   {true, DELETE_ELEMENTS, true},
        {true, DELETE_IF_OWNED, true},  {false, KEEP_ELEMENTS, false},
        {false, DELETE_ELEMENTS, true}, {false, DELETE_IF_OWNED, false},
    };
    for (const CASE& c : cases) {
        bool deleted[3] = {false, false, false};
        TRACKED* elements[3];
        MIARRAY<TRACKED> array;
        array.SetOwnsElements(c.owns);
        for (int i = 0; i < 3; ++i) {
            elements[i] = new TRACKED(i, &deleted[i]);
            array.Add(elements[i]);
        }
        EXPECT_EQ(c.deletes, array.ShouldDeleteElements(c.mode));

        // Each way of removing takes one element: RemoveAt takes element 1, RemoveLast element 2
        // and RemoveAll the remaining element 0. A wrong flag below thus points to the call that
        // caused it.
        EXPECT_TRUE(array.RemoveAt(1, c.mode));
        EXPECT_TRUE(array.RemoveLast(c.mode));
        array.RemoveAll(c.mode);
        EXPECT_TRUE(array.empty());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.deletes, deleted[i]) << "element " << i << ", owns " << c.owns << ", mode " << c.mode;
            // An element the array let go without deleting belongs to the test again and has to be
            // freed here.
            if (!deleted[i])
                delete elements[i];
        }
    }
}

TEST(PointerArrayTest, RemoveAllOfADisownedArrayLeavesTheElementsAlive)
{
    bool deleted = false;
    TRACKED element(1, &deleted);
    {
        MIARRAY<TRACKED> array;
        array.SetOwnsElements(false);
        array.Add(&element);
        array.RemoveAll(DELETE_IF_OWNED);
        // Added a second time so that the destructor, too, has an element it must leave alone.
        array.Add(&element);
    }   // nor does the destructor delete it
    EXPECT_FALSE(deleted);
}

TEST(PointerArrayTest, DestroyingAnOwningArrayDeletesItsElements)
{
    bool deleted = false;
    {
        IARRAY<TRACKED> array;
        array.Add(new TRACKED(1, &deleted));
        // Null is accepted as an element, and destroying the array has to cope with it.
        array.Add(nullptr);
    }
    EXPECT_TRUE(deleted);
}

TEST(PointerArrayTest, RemoveAnswersMinusOneAndAnEmptyArrayWithFalse)
{
    MIARRAY<TRACKED> array;
    EXPECT_FALSE(array.RemoveLast(DELETE_IF_OWNED));
    array.Add(new TRACKED(1));
    // -1 is what IndexOf answers for an absent element, so its result can go straight into
    // RemoveAt. Other indexes outside the array are not forgiven: -2 ends the process.
    EXPECT_FALSE(array.RemoveAt(-1, DELETE_IF_OWNED));
    EXPECT_EQ(1u, array.size());
}

TEST(PointerArrayTest, ForEachVisitsTheGivenRange)
{
    IARRAY<TRACKED> array;
    for (int i = 0; i < 5; ++i)
        array.Add(new TRACKED(i));
    std::vector<int> seen;
    // The lambda captures nothing and receives the vector through the user pointer. The range
    // includes its start and excludes its end, so 1 to 4 visits the elements 1, 2 and 3.
    array.ForEach([](TRACKED* element, void* user) { static_cast<std::vector<int>*>(user)->push_back(element->value); },
                  &seen, 1, 4);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), seen);
}

TEST(ArrayIndexDeathTest, AnIndexOutsideTheArrayEndsTheProcess)
{
    MESSAGEBOXSWAP toStderr(&WriteBoxToStderr);
    MIARRAY<TRACKED> array;
    array.Add(new TRACKED(1));
    EXPECT_EXIT(array.GetAt(1), testing::ExitedWithCode(1), "Invalid Array Index");
    EXPECT_EXIT(array.RemoveAt(-2, KEEP_ELEMENTS), testing::ExitedWithCode(1), "Invalid Array Index");
    // An insert may also go right behind the last element, which is index 1 here, so 2 is the
    // first index refused.
    EXPECT_EXIT(array.InsertAt(nullptr, 2), testing::ExitedWithCode(1), "Invalid Array Index");
    INTS values;
    EXPECT_EXIT(values.GetAt(0), testing::ExitedWithCode(1), "Invalid Array Index");
}

TEST(ArrayIndexDeathTest, RemovingDuringALoopEndsTheProcess)
{
    MESSAGEBOXSWAP toStderr(&WriteBoxToStderr);
    IARRAY<TRACKED> array;
    array.Add(new TRACKED(1));
    array.Add(new TRACKED(2));
    IARRAYITER<TRACKED> it(array);
    // This first step fixes the count at 2. After the removal only index 0 is left, yet Next moves
    // on to index 1, and it is Current that notices the index lies outside the array.
    it.More();
    array.RemoveLast(DELETE_IF_OWNED);
    it.Next();
    EXPECT_EXIT(it.Current(), testing::ExitedWithCode(1), "Invalid Array Index");
}

class SortedArrayTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Added in ascending order already, since the lookups rely on a sorted array.
        for (int value : {10, 20, 30})
            array.Add(new TRACKED(value));
    }
    HISARRAY<TRACKED> array{32, &CompareTracked};
};

TEST_F(SortedArrayTest, FindObjectAndFindInsertPos)
{
    TRACKED key(20);
    // Neither of the two expected answers, so the checks show that FindObject writes the index
    // both on a hit and on a miss.
    int index = -5;
    EXPECT_EQ(array.GetAt(1), array.FindObject(&key, &index));
    EXPECT_EQ(1, index);

    key.value = 25;
    EXPECT_EQ(nullptr, array.FindObject(&key, &index));
    EXPECT_EQ(-1, index);
    bool found = true;
    // Unlike FindObject, this gives the place for a missing key: 25 belongs between 20 at 1 and 30
    // at 2, so at index 2.
    EXPECT_EQ(2u, array.FindInsertPos(&key, &found));
    EXPECT_FALSE(found);
}

TEST_F(SortedArrayTest, InsertSortedPlacesANewItemInOrder)
{
    TRACKED* item = new TRACKED(25);
    EXPECT_EQ(SORTED_INSERTED, array.InsertSorted(item));
    EXPECT_EQ(item, array.GetAt(2));
    EXPECT_EQ(4u, array.size());
}

TEST_F(SortedArrayTest, AnOwningArrayDeletesADuplicateAndNullsTheCallersPointer)
{
    bool deleted = false;
    TRACKED* item = new TRACKED(20, &deleted);
    // The pointer is taken by reference, so the caller is left with null and not with the address
    // of a deleted element.
    EXPECT_EQ(SORTED_DUPLICATE_DELETED, array.InsertSorted(item));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(nullptr, item);
    EXPECT_EQ(3u, array.size());
}

TEST_F(SortedArrayTest, ADuplicateStaysWithTheCallerWhenTheArrayDoesNotOwn)
{
    array.SetOwnsElements(false);
    bool deleted = false;
    TRACKED* item = new TRACKED(20, &deleted);
    // A copy is handed over, so that item still holds the address for the comparison and the
    // delete below.
    TRACKED* pointer = item;
    EXPECT_EQ(SORTED_DUPLICATE, array.InsertSorted(pointer));
    EXPECT_EQ(item, pointer);
    EXPECT_FALSE(deleted);
    delete item;
    // Ownership is switched back on so that the array frees the three elements from SetUp when the
    // fixture goes.
    array.SetOwnsElements(true);
}

TEST_F(SortedArrayTest, TheElementItselfIsNeverDeletedAsItsOwnDuplicate)
{
    bool deleted = false;
    TRACKED* held = new TRACKED(40, &deleted);
    ASSERT_EQ(SORTED_INSERTED, array.InsertSorted(held));
    // The same address as the element at index 3. Deleting it as a duplicate, as an owning array
    // otherwise does, would leave that slot dangling, so the answer is the plain SORTED_DUPLICATE.
    TRACKED* again = held;
    EXPECT_EQ(SORTED_DUPLICATE, array.InsertSorted(again));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(held, array.GetAt(3));
}

TEST(SortedArrayNoRoomTest, NullAndAFullArrayLeaveTheItemWithTheCaller)
{
    HISARRAY<TRACKED> array(0, &CompareTracked);
    TRACKED* none = nullptr;
    // Null gets the same answer as a full array, so this result alone does not tell the two apart.
    EXPECT_EQ(SORTED_NOT_INSERTED, array.InsertSorted(none));
    bool deleted = false;
    TRACKED* item = new TRACKED(1, &deleted);
    EXPECT_EQ(SORTED_NOT_INSERTED, array.InsertSorted(item));
    EXPECT_FALSE(deleted);
    delete item;
}

// An element handed over as std::unique_ptr is the array's or deleted,
// whichever way the insert ends.
TEST(OwningInsertTest, AnElementNotTakenIsDeleted)
{
    struct CASE {
        const char* what;
        int growStep;
        bool owns;   // while inserting
        int value;   // the array holds 10 when it can grow
        bool taken;
    };
    const CASE cases[] = {
        {"new", 32, true, 20, true},
        {"duplicate in an owning array", 32, true, 10, false},
        {"duplicate in an array that does not own", 32, false, 10, false},
        {"no room", 0, true, 20, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        HISARRAY<TRACKED> array(c.growStep, &CompareTracked);
        // With step 0 the array could not take the 10 either, so it stays empty in the "no room"
        // case.
        if (c.growStep) {
            ASSERT_TRUE(array.Add(std::make_unique<TRACKED>(10)));
        }
        array.SetOwnsElements(c.owns);
        bool deleted = false;
        const SORTEDINSERT result = array.InsertSorted(std::make_unique<TRACKED>(c.value, &deleted));
        // Switched back on so that the array frees its 10 at the end of the round, also in the
        // case that inserted without owning.
        array.SetOwnsElements(true);
        EXPECT_EQ(c.taken, result == SORTED_INSERTED);
        // Not being taken means deleted by now, whatever the owns flag says. This differs from the
        // raw pointer insert, which leaves the element with the caller when there is no room or
        // the array does not own.
        EXPECT_EQ(!c.taken, deleted);
    }
    for (int growStep : {32, 0}) {
        MIARRAY<TRACKED> array(growStep);
        bool deleted = false;
        EXPECT_EQ(growStep != 0, array.Add(std::make_unique<TRACKED>(1, &deleted)));
        EXPECT_EQ(growStep == 0, deleted) << growStep;
    }
}

TEST(ArrayIterTest, TheFilterDecidesWhatTheLoopSees)
{
    IARRAY<TRACKED> array;
    // Starts and ends with rejected values: the first More has to skip ahead to 2, and the last
    // has to pass 5 and 7 and still report the end.
    for (int value : {1, 2, 3, 4, 5, 7})
        array.Add(new TRACKED(value));
    std::vector<int> seen;
    ODDREJECTINGITER it(array);
    for (; it.More(); it.Next())
        seen.push_back(it.Current()->value);
    EXPECT_EQ((std::vector<int>{2, 4}), seen);
    // After the last accepted element only rejected ones followed.
    EXPECT_FALSE(it.More());
}

TEST(ArrayIterTest, CountIsTakenAtTheFirstStepAndRestartTakesItAgain)
{
    IARRAY<TRACKED> array;
    array.Add(new TRACKED(0));
    array.Add(new TRACKED(1));
    IARRAYITER<TRACKED> it(array);
    array.Add(new TRACKED(2));   // before the first step: seen
    int visits = 0;
    for (; it.More(); it.Next()) {
        if (visits++ == 0)
            array.Add(new TRACKED(9));   // during the loop: not seen
    }
    EXPECT_EQ(3, visits);

    // Back to the first element with the old count dropped, so the 9 added during the first loop
    // is now visited as the fourth.
    it.Restart();
    visits = 0;
    for (; it.More(); it.Next())
        ++visits;
    EXPECT_EQ(4, visits);
}

TEST(ArrayIterTest, ValueIteratorFiltersToo)
{
    INTS values;
    for (int value : {1, 2, 3, 4, 5})
        values.Add(value);
    std::vector<int> seen;
    for (ODDREJECTINGINTITER it(values); it.More(); it.Next())
        seen.push_back(it.Current());
    EXPECT_EQ((std::vector<int>{2, 4}), seen);
}

TEST(ValueArrayTest, SortedValuesAreFoundByTheirCompare)
{
    HSARRAY<int> values(8, &CompareInts);
    for (int value : {30, 10, 20}) {
        bool found = true;
        // Find gives the insertion place for a missing value: 30 goes to 0, 10 to 0 before it, and
        // 20 to 1 between them. Inserting there keeps the array sorted for the next search.
        unsigned place = values.Find(value, &found);
        EXPECT_FALSE(found);
        ASSERT_TRUE(values.InsertAt(value, place));
    }
    EXPECT_EQ((std::vector<int>{10, 20, 30}), std::vector<int>(values.begin(), values.end()));
    EXPECT_EQ(8u, values.capacity());
    EXPECT_EQ(1, values.FindIndex(20));
    // FindIndex answers -1 for a missing value, where Find would give the insertion place.
    EXPECT_EQ(-1, values.FindIndex(25));
}
