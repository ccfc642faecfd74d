/*
 * Tests the page list with a page that logs each call it gets. Adding runs Create and Hide and
 * takes ownership without activating the page, and a failed Create leaves the page appended but
 * not hidden. Destroying the list deletes every page and logs nothing, and switching hides the old
 * page before the new page's texts and Show. Busy refuses switches, and operations reach only the
 * active page.
 */
#include "clcustompage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A page that writes every call it receives into a shared log, as "name:Call".
class RecordingPage : public clCustomPage {
public:
    // Deaths, when given, counts destructor runs, which shows when the list deletes a page.
    RecordingPage(std::string name, std::string* log, int* deaths = nullptr)
        : Name(std::move(name))
        , Log(log)
        , Deaths(deaths)
    {
    }
    ~RecordingPage() override
    {
        if (Deaths)
            ++*Deaths;
    }

    bool Create() override
    {
        Note("Create");
        return CreateSucceeds;
    }
    void Show() override
    {
        Note("Show");
        if (OnShow)
            OnShow();
    }
    void Hide() override { Note("Hide"); }
    void Lock() override { Note("Lock"); }
    void Unlock() override { Note("Unlock"); }
    void UpdateTexts() override
    {
        Note("UpdateTexts");
        if (OnUpdateTexts)
            OnUpdateTexts();
    }
    void Tick() override { Note("Tick"); }

    std::string Name;
    std::string* Log;
    int* Deaths;
    bool CreateSucceeds = true;
    std::function<void()> OnShow;
    std::function<void()> OnUpdateTexts;

private:
    // Entries are joined by single spaces, so two calls log as "a:Create a:Hide".
    void Note(const char* call) { *Log += (Log->empty() ? "" : " ") + Name + ":" + call; }
};

class PageListTest : public ::testing::Test {
protected:
    // Two pages added to the list, the log cleared after their set-up.
    void AddTwo()
    {
        a = new RecordingPage("a", &log, &deaths);
        b = new RecordingPage("b", &log, &deaths);
        // A failing ASSERT here ends only this helper, not the test that called it.
        ASSERT_TRUE(list.AddPage(a));
        ASSERT_TRUE(list.AddPage(b));
        log.clear();
    }

    std::string log;
    int deaths = 0;
    clCustomPageList list;
    RecordingPage* a = nullptr;
    RecordingPage* b = nullptr;
};

TEST_F(PageListTest, AddPageBuildsHidesAndOwnsWithoutActivating)
{
    auto* page = new RecordingPage("a", &log);
    EXPECT_EQ(0, page->Step);
    EXPECT_TRUE(list.AddPage(page));
    EXPECT_EQ("a:Create a:Hide", log);
    EXPECT_EQ(page, list.First());
    EXPECT_EQ(&list, page->Owner);
    EXPECT_EQ(nullptr, list.ActivePage);
}

TEST_F(PageListTest, AddPageOfNullAppendsNothing)
{
    EXPECT_FALSE(list.AddPage(nullptr));
    EXPECT_EQ(nullptr, list.First());
}

TEST(PageListLifetime, PageWhoseCreateFailedStaysOwnedUnhiddenAndDiesWithTheList)
{
    std::string log;
    int deaths = 0;
    {
        clCustomPageList list;
        auto* page = new RecordingPage("a", &log, &deaths);
        page->CreateSucceeds = false;
        // AddPage returns false yet still appends the page and sets its owner; the page is deleted
        // with the list, so deaths goes from 0 to 1 at the closing brace.
        EXPECT_FALSE(list.AddPage(page));
        EXPECT_EQ("a:Create", log) << "a failed page is not hidden";
        EXPECT_EQ(page, list.First());
        EXPECT_EQ(&list, page->Owner);
        EXPECT_EQ(0, deaths);
    }
    EXPECT_EQ(1, deaths);
}

TEST(PageListLifetime, DestroyingTheListDeletesEveryPageWithoutHidingTheActiveOne)
{
    std::string log;
    int deaths = 0;
    {
        clCustomPageList list;
        auto* a = new RecordingPage("a", &log, &deaths);
        list.AddPage(a);
        list.AddPage(new RecordingPage("b", &log, &deaths));
        list.SetActivePage(a);
        log.clear();
    }
    // Destroying the list deleted both pages and logged nothing, not even Hide for the active page
    // a.
    EXPECT_EQ(2, deaths);
    EXPECT_EQ("", log);
}

TEST_F(PageListTest, SwitchingHidesTheOldPageThenTextsAndShowsTheNewOne)
{
    AddTwo();
    EXPECT_TRUE(list.SetActivePage(a));
    EXPECT_EQ("a:UpdateTexts a:Show", log);
    log.clear();
    EXPECT_TRUE(list.SetActivePage(b));
    // Hide of the old page comes first, then the texts and Show of the new one, and Busy is back
    // to 0 afterwards.
    EXPECT_EQ("a:Hide b:UpdateTexts b:Show", log);
    EXPECT_EQ(b, list.ActivePage);
    EXPECT_EQ(0, list.Busy);
}

TEST_F(PageListTest, NewPageIsActiveWhileItsTextsAndShowRun)
{
    AddTwo();
    clCustomPage* activeInTexts = nullptr;
    clCustomPage* activeInShow = nullptr;
    // Both hooks record ActivePage from inside b's calls, which shows that it is set before
    // UpdateTexts runs.
    b->OnUpdateTexts = [&] { activeInTexts = list.ActivePage; };
    b->OnShow = [&] { activeInShow = list.ActivePage; };
    list.SetActivePage(a);
    list.SetActivePage(b);
    EXPECT_EQ(b, activeInTexts);
    EXPECT_EQ(b, activeInShow);
}

TEST_F(PageListTest, TheActivePageIsAcceptedAtOnceEvenWhileBusy)
{
    AddTwo();
    list.SetActivePage(a);
    log.clear();
    // Asking for the page that is already active succeeds without any call, whether Busy is clear
    // or set.
    EXPECT_TRUE(list.SetActivePage(a));
    list.Busy = 1;
    EXPECT_TRUE(list.SetActivePage(a));
    EXPECT_EQ("", log);

    clCustomPageList empty;
    empty.Busy = 1;
    EXPECT_TRUE(empty.SetActivePage(nullptr)) << "null is the active page of an empty list";
}

TEST_F(PageListTest, SwitchWhileBusyIsRefusedAndChangesNothing)
{
    AddTwo();
    list.SetActivePage(a);
    log.clear();
    // With Busy set by hand, a switch to another page or to null fails, makes no call and leaves
    // Busy at 1.
    list.Busy = 1;
    EXPECT_FALSE(list.SetActivePage(b));
    EXPECT_FALSE(list.SetActivePage(nullptr));
    EXPECT_EQ(a, list.ActivePage);
    EXPECT_EQ("", log);
    EXPECT_EQ(1, list.Busy);
}

TEST_F(PageListTest, SwitchFromInsideShowIsRefusedUnlessThePageClearsBusy)
{
    AddTwo();
    auto* c = new RecordingPage("c", &log);
    ASSERT_TRUE(list.AddPage(c));
    log.clear();

    bool nested = true;
    // The list is busy while a's Show runs, so this nested switch returns false and a stays
    // active.
    a->OnShow = [&] { nested = list.SetActivePage(b); };
    EXPECT_TRUE(list.SetActivePage(a));
    EXPECT_FALSE(nested);
    EXPECT_EQ(a, list.ActivePage);
    EXPECT_EQ("a:UpdateTexts a:Show", log);

    // A progress page moves on to the final page from its own Show.
    log.clear();
    // Clearing Busy lets the nested switch run in full: b is hidden and c shown before the outer
    // call returns, and Busy still ends at 0.
    b->OnShow = [&] {
        list.Busy = 0;
        nested = list.SetActivePage(c);
    };
    EXPECT_TRUE(list.SetActivePage(b));
    EXPECT_TRUE(nested);
    EXPECT_EQ(c, list.ActivePage);
    EXPECT_EQ("a:Hide b:UpdateTexts b:Show b:Hide c:UpdateTexts c:Show", log);
    EXPECT_EQ(0, list.Busy);
}

TEST_F(PageListTest, OperationsReachOnlyTheActivePage)
{
    AddTwo();
    // With no page active, these calls reach no page.
    list.UpdateTexts();
    list.Lock();
    list.Unlock();
    list.Tick();
    EXPECT_EQ("", log) << "no page is active yet";

    list.SetActivePage(b);
    log.clear();
    list.UpdateTexts();
    list.Lock();
    list.Unlock();
    list.Tick();
    EXPECT_EQ("b:UpdateTexts b:Lock b:Unlock b:Tick", log);
}

TEST_F(PageListTest, NullPageHidesTheActivePageAndLeavesNoneActive)
{
    AddTwo();
    list.SetActivePage(a);
    log.clear();
    // Null hides the active page and shows none; later operations then reach nothing.
    EXPECT_TRUE(list.SetActivePage(nullptr));
    EXPECT_EQ("a:Hide", log);
    EXPECT_EQ(nullptr, list.ActivePage);
    log.clear();
    list.Tick();
    list.UpdateTexts();
    EXPECT_EQ("", log);
}

} // namespace
