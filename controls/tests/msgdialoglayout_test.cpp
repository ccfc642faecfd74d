#include "msgdialoglayoututil.h"

#include <gtest/gtest.h>

namespace {

// The tray application's box: title bar of minimum width 101, the 32 x 32
// icon at top 54, buttons of 100 x 32.
MsgDialogParts Box(int textWidth, int textHeight, bool second = false)
{
    return { 101, 54, 32, 32, textWidth, textHeight, 100, 32, 100, second };
}

TEST(MsgDialogLayout, PlacesTextIconAndButtons)
{
    struct Case {
        const char* Name;
        MsgDialogParts Parts;
        MsgDialogPlaces Expected;
    } cases[] = {
        // width 16 + 32 + 200 + 38; text centred on the icon; button centred 16 below the icon
        { "one short line", Box(200, 16), { 286, 150, 16, 56, 62, 102, 93, 0 } },
        // a text taller than the icon starts at its top; the button is 16 below the text
        { "tall text", Box(300, 80), { 386, 198, 16, 56, 54, 150, 143, 0 } },
        { "text as high as the icon", Box(40, 32), { 140, 150, 16, 56, 54, 102, 20, 0 } },
        // an odd difference is truncated: (32 - 17) / 2 = 7
        { "odd height", Box(200, 17), { 286, 150, 16, 56, 61, 102, 93, 0 } },
        // a short text: the button and its margins set the width
        { "one button sets the width", Box(10, 16), { 140, 150, 16, 56, 62, 102, 20, 0 } },
        { "two buttons at the right", Box(200, 16, true), { 286, 150, 16, 56, 62, 102, 46, 166 } },
        { "two buttons set the width", Box(10, 16, true), { 260, 150, 16, 56, 62, 102, 20, 140 } },
    };
    for (const auto& c : cases) {
        MsgDialogPlaces p = MsgDialogLayout_Compute(c.Parts);
        const MsgDialogPlaces& e = c.Expected;
        EXPECT_EQ(e.ClientWidth, p.ClientWidth) << c.Name;
        EXPECT_EQ(e.ClientHeight, p.ClientHeight) << c.Name;
        EXPECT_EQ(e.IconLeft, p.IconLeft) << c.Name;
        EXPECT_EQ(e.TextLeft, p.TextLeft) << c.Name;
        EXPECT_EQ(e.TextTop, p.TextTop) << c.Name;
        EXPECT_EQ(e.ButtonsTop, p.ButtonsTop) << c.Name;
        EXPECT_EQ(e.FirstButtonLeft, p.FirstButtonLeft) << c.Name;
        if (c.Parts.SecondButtonVisible) {
            EXPECT_EQ(e.SecondButtonLeft, p.SecondButtonLeft) << c.Name;
        }
    }
}

TEST(MsgDialogLayout, TitleBarSetsTheMinimumWidth)
{
    MsgDialogParts parts = Box(0, 16);
    parts.FirstButtonWidth = 0;
    parts.TitleBarMinWidth = 101;
    EXPECT_EQ(117, MsgDialogLayout_ComputeWidth(parts));
    parts.TitleBarMinWidth = 93; // the setup programs' top bar
    EXPECT_EQ(109, MsgDialogLayout_ComputeWidth(parts));
}

} // namespace
