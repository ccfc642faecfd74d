// Ctrl+PrintScreen while the main window waits for an answer: a pop-up frame
// (the direction check) or the program's message box is open. Auto would hide
// the window under it, so the chord is dropped; once closed, it is served.
#include "clmainpagelist.h"
#include "frameverifydirectionutil.h"
#include "mainpopupmaskutil.h"
#include "pagedisplayutil.h"

#include "irelterminalsettings.h"
#include "maincomponentutil.h"
#include "msglangcreateutil.h"
#include "uitestutil.h"
#include "winmsgdialogfun.h"
#include "winmsglistutil.h"

#include <gtest/gtest.h>

namespace {

// The hook's view of Ctrl+PrintScreen, then the main timer's poll; how many
// requests the poll served.
unsigned ServedAfterChord()
{
    const unsigned before = PageDisplay_AutoRequestsServed();
    PageDisplay_OnKeyEvent(VK_LCONTROL, false);
    PageDisplay_OnKeyEvent(VK_SNAPSHOT, false);
    PageDisplay_OnKeyEvent(VK_SNAPSHOT, true);
    PageDisplay_OnKeyEvent(VK_LCONTROL, true);
    PageDisplay_PollAutoRequest();
    return PageDisplay_AutoRequestsServed() - before;
}

class AutoChordModal : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(MsgLangCreate_LoadTables());
        ASSERT_TRUE(WinMsgList_SelectByCode("ENG"));
        Form = NewShownForm(0, 0, 920, 743);
        ASSERT_TRUE(MainPopupMask_Create(Form));
        MainPageList = new clMainPageList();
        ASSERT_TRUE(FrameVerifyDirection_Create(Form));
        ASSERT_TRUE(MainComponent_CreateMsgDialog());
    }
    static void TearDownTestSuite()
    {
        delete MainPageList;
        MainPageList = nullptr;
        delete Form;
        Form = nullptr;
    }

    static TForm* Form;
};

TForm* AutoChordModal::Form = nullptr;

TEST_F(AutoChordModal, IgnoredWhileTheDirectionCheckIsOpen)
{
    HeaderSettings header = {};
    header.LedCount = 10;
    FrameVerifyDirection_OpenHorizontal(&header);
    ASSERT_TRUE(FrameVerifyDirection_IsOpen());
    EXPECT_EQ(ServedAfterChord(), 0u) << "Auto ran under the open check";
    FrameVerifyDirection_Confirm();
    ASSERT_FALSE(FrameVerifyDirection_IsOpen());
    EXPECT_EQ(ServedAfterChord(), 1u) << "the chord is served again once the check closed";
}

// Inside the box's modal loop, where the main timer keeps ticking.
unsigned ServedInBox = 99;
void CALLBACK ChordInsideTheBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    ServedInBox = ServedAfterChord();
    WinMsgDialog_CancelOpen();
}

TEST_F(AutoChordModal, IgnoredWhileTheMessageBoxIsOpen)
{
    ASSERT_NE(SetTimer(nullptr, 0, 50, ChordInsideTheBox), 0u);
    WinMsgDialog_ShowError(L"The settings could not be written.");
    EXPECT_EQ(ServedInBox, 0u) << "Auto ran under the open box";
    Pump(100);
    EXPECT_EQ(ServedAfterChord(), 1u) << "the chord is served again once the box closed";
}

} // namespace
