/*
 * Tests component ownership and event closures. An owner deletes the components it owns when it is
 * deleted, and a component deleted first leaves its owner's list. A global list records the order
 * in which destructors ran, so each ownership test clears it first. The closure tests build
 * TNotifyEvent and TKeyPressEvent values with MakeEvent, then check whether each is set, how
 * copies and other closures compare, and how calls reach the handler.
 */
#include "components.h"
#include "events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gFreed;

class Logged : public TComponent {
public:
    Logged(TComponent* owner, std::string name)
        : TComponent(owner)
        , FName(std::move(name))
    {
    }
    // This destructor body runs before TComponent's destructor frees the owned components, so the
    // owner logs first.
    ~Logged() override { gFreed.push_back(FName); }

private:
    std::string FName;
};

TEST(Components, OwnerFreesWhatItOwnsLastCreatedFirst)
{
    gFreed.clear();
    auto* owner = new Logged(nullptr, "owner");
    new Logged(owner, "a");
    auto* b = new Logged(owner, "b");
    // b1 is owned by b, so it goes right after b and before a.
    new Logged(b, "b1");
    new Logged(owner, "c");
    delete owner;
    // The owner's destructor body runs first, then its components, newest first.
    EXPECT_EQ((std::vector<std::string> { "owner", "c", "b", "b1", "a" }), gFreed);
}

TEST(Components, ComponentFreedFirstLeavesItsOwner)
{
    gFreed.clear();
    auto* owner = new Logged(nullptr, "owner");
    auto* a = new Logged(owner, "a");
    new Logged(owner, "b");
    ASSERT_EQ(2, owner->ComponentCount());
    delete a;
    EXPECT_EQ(1, owner->ComponentCount());
    delete owner;
    // a has left the owner's list, so the owner frees only b.
    EXPECT_EQ((std::vector<std::string> { "a", "owner", "b" }), gFreed);
}

struct Handler {
    int Calls = 0;
    TObject* LastSender = nullptr;
    void OnEvent(TObject* sender)
    {
        ++Calls;
        LastSender = sender;
    }
    void OnOther(TObject*) { }
};

TEST(Closures, SetCallableAndComparableByCodeAndData)
{
    Handler h1, h2;
    TNotifyEvent empty;
    EXPECT_FALSE(empty.IsSet());
    empty(nullptr); // calling an empty closure does nothing

    TNotifyEvent e1 = MakeEvent<&Handler::OnEvent>(&h1);
    TNotifyEvent copy = e1;
    EXPECT_TRUE(e1.IsSet());
    EXPECT_EQ(e1, copy);
    // Closures compare by object and by method: another object or another method makes them
    // unequal.
    EXPECT_NE(e1, MakeEvent<&Handler::OnEvent>(&h2));
    EXPECT_NE(e1, MakeEvent<&Handler::OnOther>(&h1));
    EXPECT_NE(e1, empty);

    TObject sender;
    copy(&sender);
    EXPECT_EQ(1, h1.Calls);
    EXPECT_EQ(&sender, h1.LastSender);
    EXPECT_EQ(0, h2.Calls);
}

struct KeyFilter {
    // The key comes by reference, so setting it to 0 must reach the caller's variable.
    void OnKey(TObject*, wchar_t& key)
    {
        if (key == L'x')
            key = 0;
    }
};

TEST(Closures, ReferenceArgumentsReachTheHandler)
{
    KeyFilter filter;
    TKeyPressEvent e = MakeEvent<&KeyFilter::OnKey>(&filter);
    wchar_t key = L'x';
    e(nullptr, key);
    EXPECT_EQ(0, key);
    key = L'7';
    e(nullptr, key);
    EXPECT_EQ(L'7', key);
}

} // namespace
