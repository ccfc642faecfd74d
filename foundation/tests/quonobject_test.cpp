/*
 * Tests for clQuonObjectList, an intrusive doubly linked list whose members carry their own Prev
 * and Next links and an Owner pointer. The link tests use stack members and walk the list both
 * ways with Forward and Backward, so a broken link in either direction shows. The ownership tests
 * use heap Probe objects that count their destructions. They show that Clear and the list's
 * destructor delete only members whose Owner is that list and unlink the rest. Owner is set by
 * hand after Append, because the list operations never change it.
 */
#include "quonobject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts its destruction so tests can tell who deleted what.
struct Probe : clQuonObject {
    explicit Probe(int* deaths)
        : deaths(deaths)
    {
    }
    ~Probe() override { ++*deaths; }
    int* deaths;
};

std::vector<clQuonObject*> Forward(const clQuonObjectList& list)
{
    std::vector<clQuonObject*> order;
    // Follows Next from First until null, so a broken forward chain shows as a short or wrongly
    // ordered vector.
    for (clQuonObject* m = list.First(); m; m = m->Next)
        order.push_back(m);
    return order;
}

std::vector<clQuonObject*> Backward(const clQuonObjectList& list)
{
    std::vector<clQuonObject*> order;
    // Follows Prev back from Last, which checks the back links that Forward never reads.
    for (clQuonObject* m = list.Last(); m; m = m->Prev)
        order.push_back(m);
    return order;
}

class QuonObjectListTest : public ::testing::Test {
protected:
    // The members are declared after the list and so are destroyed before it. Clearing Head keeps
    // the list's destructor from walking members that no longer exist.
    void TearDown() override { list.Head = nullptr; } // members are stack objects
    clQuonObjectList list;
    clQuonObject a, b, c, x;
};

TEST_F(QuonObjectListTest, ConstructionSetsListFlagAndEmptyLinks)
{
    EXPECT_EQ(list.IsList, 1);
    EXPECT_EQ(a.IsList, 0);
    EXPECT_EQ(a.Prev, nullptr);
    EXPECT_EQ(a.Next, nullptr);
    EXPECT_EQ(a.Owner, nullptr);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
}

TEST_F(QuonObjectListTest, AppendKeepsInsertionOrderBothWays)
{
    list.Append(&a);
    EXPECT_EQ(list.First(), &a);
    EXPECT_EQ(list.Last(), &a);
    EXPECT_EQ(a.Prev, nullptr);
    EXPECT_EQ(a.Next, nullptr);

    list.Append(&b);
    list.Append(&c);
    EXPECT_EQ(Forward(list), (std::vector<clQuonObject*> { &a, &b, &c }));
    EXPECT_EQ(Backward(list), (std::vector<clQuonObject*> { &c, &b, &a }));
    EXPECT_EQ(a.Owner, nullptr) << "list operations leave Owner alone";
}

TEST_F(QuonObjectListTest, InsertAfterLinksInTheMiddleAndAtTheFront)
{
    list.Append(&a);
    list.Append(&b);
    // InsertAfter takes the new member first and the anchor second. A null anchor, as in the next
    // call, puts the member at the front and updates the old first member's Prev.
    list.InsertAfter(&x, &a);
    EXPECT_EQ(Forward(list), (std::vector<clQuonObject*> { &a, &x, &b }));
    EXPECT_EQ(b.Prev, &x);
    EXPECT_EQ(x.Prev, &a);

    list.InsertAfter(&c, nullptr);
    EXPECT_EQ(Forward(list), (std::vector<clQuonObject*> { &c, &a, &x, &b }));
    EXPECT_EQ(a.Prev, &c);
    EXPECT_EQ(c.Prev, nullptr);
    EXPECT_EQ(Backward(list), (std::vector<clQuonObject*> { &b, &x, &a, &c }));
}

TEST_F(QuonObjectListTest, RemoveUnlinksFirstMiddleLastAndOnly)
{
    list.Append(&a);
    // Removing the only member empties the list, so First must come back null.
    list.Remove(&a);
    EXPECT_EQ(list.First(), nullptr);

    list.Append(&a);
    list.Append(&b);
    list.Append(&c);
    list.Append(&x);
    list.Remove(&a);
    EXPECT_EQ(list.First(), &b);
    EXPECT_EQ(b.Prev, nullptr);
    list.Remove(&c);
    EXPECT_EQ(Forward(list), (std::vector<clQuonObject*> { &b, &x }));
    EXPECT_EQ(Backward(list), (std::vector<clQuonObject*> { &x, &b }));
    list.Remove(&x);
    EXPECT_EQ(Forward(list), (std::vector<clQuonObject*> { &b }));
    // Every removed member, whether it was first, middle or last, has both links cleared, so it
    // can join another list without stale pointers.
    for (clQuonObject* removed : { &a, &c, &x }) {
        EXPECT_EQ(removed->Prev, nullptr);
        EXPECT_EQ(removed->Next, nullptr);
    }
}

TEST_F(QuonObjectListTest, NullMemberChangesNothing)
{
    list.Append(&a);
    // Append, InsertAfter and Remove ignore a null member, even with a null anchor, so the list
    // and a's links stay as they were.
    list.Append(nullptr);
    list.InsertAfter(nullptr, &a);
    list.InsertAfter(nullptr, nullptr);
    list.Remove(nullptr);
    EXPECT_EQ(Forward(list), (std::vector<clQuonObject*> { &a }));
    EXPECT_EQ(a.Next, nullptr);
}

TEST(QuonObjectListOwnership, ClearDeletesOnlyOwnedMembersAndUnlinksTheRest)
{
    int deaths = 0;
    clQuonObjectList list;
    clQuonObjectList other;
    auto* owned1 = new Probe(&deaths);
    auto* foreign = new Probe(&deaths);
    auto* unowned = new Probe(&deaths);
    auto* owned2 = new Probe(&deaths);
    for (Probe* p : { owned1, foreign, unowned, owned2 })
        list.Append(p);
    // owned1 and owned2 name this list as Owner, foreign names another list and unowned names
    // none. Clear must delete just the first two, hence 2 deaths.
    owned1->Owner = &list;
    owned2->Owner = &list;
    foreign->Owner = &other;

    list.Clear();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(list.First(), nullptr);
    for (Probe* survivor : { foreign, unowned }) {
        EXPECT_EQ(survivor->Prev, nullptr) << "a survivor keeps no link into the cleared list";
        EXPECT_EQ(survivor->Next, nullptr);
    }

    // The survivors, unlinked by Clear, can join another list. Once both name it as Owner, its
    // Clear deletes both, bringing the count to 4.
    other.Append(foreign);
    other.Append(unowned);
    unowned->Owner = &other;
    EXPECT_EQ(Forward(other), (std::vector<clQuonObject*> { foreign, unowned }));
    other.Clear();
    EXPECT_EQ(deaths, 4);
}

TEST(QuonObjectListOwnership, DestroyingDeletesOwnedMembersOnceAndSparesRemovedOnes)
{
    int deaths = 0;
    Probe* removed = new Probe(&deaths);
    Probe* kept = new Probe(&deaths);
    {
        clQuonObjectList list;
        for (Probe* p : { removed, kept, new Probe(&deaths), new Probe(&deaths) }) {
            list.Append(p);
            p->Owner = &list;
        }
        // removed leaves the list, and kept is appended again with no Owner. When the list goes
        // out of scope, only the two unnamed members are deleted, each once; the test then deletes
        // the other two itself.
        list.Remove(removed);
        list.Remove(kept);
        list.Append(kept);
        kept->Owner = nullptr; // owned elsewhere now
    }
    EXPECT_EQ(deaths, 2);
    delete removed;
    delete kept;
    EXPECT_EQ(deaths, 4);
}

TEST(QuonObjectListOwnership, NestedListsAreDeletedThroughTheVirtualDestructor)
{
    int deaths = 0;
    auto* inner = new clQuonObjectList;
    auto* member = new Probe(&deaths);
    inner->Append(member);
    member->Owner = inner;
    clQuonObjectList outer;
    // inner is itself a list owned by outer. outer.Clear deletes it through the base class's
    // virtual destructor, and inner's own destructor then deletes member, giving 1 death.
    outer.Append(inner);
    inner->Owner = &outer;
    outer.Clear();
    EXPECT_EQ(deaths, 1);
}

} // namespace
