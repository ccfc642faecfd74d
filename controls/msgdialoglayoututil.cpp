/*
 * Lays out a message dialog from the measured sizes of its parts. The client width is the widest
 * of what the title bar, the icon-and-text line and the buttons need. The text sits beside the
 * icon, and the buttons go below the taller of the two. MsgDialogLayout_Compute runs the steps in
 * order because the button row needs the width and the client height needs the buttons' top.
 */
#include "msgdialoglayoututil.h"

#include <algorithm>

namespace {
constexpr int kIconToText = 8;
// Room right of the text: 16 + icon + text + 38 ends the text 30 pixels before the edge.
constexpr int kTextRightRoom = 38;
constexpr int kTitleBarRoom = 16;
constexpr int kBelowContent = 16;
constexpr int kOneButtonRoom = 40;
constexpr int kTwoButtonsRoom = 60;
constexpr int kButtonGap = 20;
constexpr int kRightMargin = 20;
} // namespace

int MsgDialogLayout_ComputeWidth(const MsgDialogParts& parts)
{
    int buttons = parts.SecondButtonVisible
        ? parts.FirstButtonWidth + parts.SecondButtonWidth + kTwoButtonsRoom
        : parts.FirstButtonWidth + kOneButtonRoom;
    int text = kMsgDialogIconLeft + parts.IconWidth + parts.TextWidth + kTextRightRoom;
    // A title bar needing 200 asks for 216; the text line or the buttons may demand more.
    return std::max({ parts.TitleBarMinWidth + kTitleBarRoom, text, buttons });
}

int MsgDialogLayout_PlaceText(const MsgDialogParts& parts, int* textTop)
{
    // Text taller than the icon starts at the icon's top; otherwise it is centred on the icon, so
    // an icon of 32 and text of 14 put the text 9 below the icon's top. The result, 16 below the
    // taller of the two, becomes the buttons' top.
    if (parts.IconHeight < parts.TextHeight) {
        *textTop = parts.IconTop;
        return parts.IconTop + parts.TextHeight + kBelowContent;
    }
    *textTop = parts.IconTop + (parts.IconHeight - parts.TextHeight) / 2;
    return parts.IconTop + parts.IconHeight + kBelowContent;
}

int MsgDialogLayout_TextLeft(const MsgDialogParts& parts)
{
    return kMsgDialogIconLeft + parts.IconWidth + kIconToText;
}

int MsgDialogLayout_PlaceButtons(const MsgDialogParts& parts, int clientWidth, int* secondLeft)
{
    // A single button is centred and secondLeft is left untouched. Two buttons sit right-aligned:
    // width 300 and buttons of 75 put the second at 205 and the first at 110.
    if (!parts.SecondButtonVisible)
        return (clientWidth - parts.FirstButtonWidth) / 2;
    *secondLeft = clientWidth - parts.SecondButtonWidth - kRightMargin;
    return *secondLeft - parts.FirstButtonWidth - kButtonGap;
}

MsgDialogPlaces MsgDialogLayout_Compute(const MsgDialogParts& parts)
{
    // Zero-initialised, so SecondButtonLeft reads 0 when only one button shows.
    MsgDialogPlaces places = {};
    places.ClientWidth = MsgDialogLayout_ComputeWidth(parts);
    places.ButtonsTop = MsgDialogLayout_PlaceText(parts, &places.TextTop);
    places.ClientHeight = places.ButtonsTop + parts.FirstButtonHeight + kMsgDialogBelowButtons;
    places.IconLeft = kMsgDialogIconLeft;
    places.TextLeft = MsgDialogLayout_TextLeft(parts);
    places.FirstButtonLeft
        = MsgDialogLayout_PlaceButtons(parts, places.ClientWidth, &places.SecondButtonLeft);
    return places;
}
