/*
 * Builds the single message frame over the dimming mask and shows, retitles and hides its text
 * label. Create needs the mask, because the frame's bounds come from it. Show locks the page list
 * only on the step from hidden to shown, and Hide unlocks only when the frame was shown, so locks
 * and unlocks stay paired. The label is a child of the form, not of the frame, and is shown and
 * hidden beside it.
 */
#include "tclframemessage.h"

#include "labelcontrol.h"
#include "mainpopupmaskutil.h"
#include "maintextutil.h"
#include "mainwindowcalls.h"
#include "msglangcreateutil.h"
#include "popupframeutil.h"

#include <new>

TclFrameMessage* FrameMessage = nullptr;

namespace {

// Worked example: a mask at left 7 and 905 wide gives a frame at left 157 and 905 - 300 = 605
// wide.
constexpr int FrameInset = 150;
constexpr int LabelLeft = 180;
constexpr int LabelTop = 335;
constexpr TColor LabelColor = 0xFFFFFF;
constexpr int LabelFontHeight = -14;

bool Shown()
{
    return FrameMessage && FrameMessage->GetVisible();
}

} // namespace

bool TclFrameMessage_Create()
{
    TForm* form = MainUi_Form();
    RECT mask;
    // The mask check comes before allocation; without the mask the frame would have no bounds.
    if (!MainPopupMask_Bounds(mask))
        return false;
    FrameMessage = new (std::nothrow) TclFrameMessage(form);
    if (!FrameMessage)
        return false;
    FrameMessage->SetParent(form);
    FrameMessage->SetVisible(false);
    FrameMessage->SetTop(mask.top);
    FrameMessage->SetLeft(mask.left + FrameInset);
    FrameMessage->SetHeight(mask.bottom - mask.top);
    FrameMessage->SetWidth(mask.right - mask.left - 2 * FrameInset);
    FrameMessage->TextLabel = TclFrameMessage_NewLabel(form);
    // A false result here can leave FrameMessage set with a null TextLabel, and then Show and
    // UpdateText return at once.
    return FrameMessage->TextLabel != nullptr;
}

TLabel* TclFrameMessage_NewLabel(TComponent* owner)
{
    // The owner doubles as the parent, so it must be a window control. The frame must already
    // exist because the label copies its size.
    auto* parent = dynamic_cast<TWinControl*>(owner);
    if (!parent || !FrameMessage)
        return nullptr;
    auto* label = new (std::nothrow) TLabel(owner);
    if (!label)
        return nullptr;
    label->SetParent(parent);
    label->SetVisible(false);
    label->GetFont()->SetColor(LabelColor);
    label->GetFont()->SetHeight(LabelFontHeight);
    label->GetFont()->SetStyle(fsBold);
    label->SetTransparent(true);
    label->SetAutoSize(false);
    label->SetAlignment(taLeftJustify);
    label->SetWordWrap(true);
    // As large as the frame: the window clips what goes past its edges.
    label->SetBounds(LabelLeft, LabelTop, FrameMessage->GetWidth(), FrameMessage->GetHeight());
    return label;
}

void TclFrameMessage_UpdateText()
{
    if (!FrameMessage || !FrameMessage->TextLabel)
        return;
    TLabel* label = FrameMessage->TextLabel;
    label->GetFont()->SetCharset(MsgLangCreate_GetCharset());
    const wchar_t* font = MsgLangCreate_GetCurrentFontName();
    // An empty or missing font name keeps the label's current face; the charset is replaced in
    // every case.
    if (font && *font)
        label->GetFont()->SetName(font);
    label->SetCaption(MainText_Get(FrameMessage->MessageId));
}

void TclFrameMessage_Show()
{
    if (!FrameMessage || !FrameMessage->TextLabel)
        return;
    TclFrameMessage_UpdateText();
    // Repeated Show calls during one display only retitle the label, so locks do not stack.
    if (!Shown()) {
        PopupFrame_LockPages();
        FrameMessage->SetVisible(true);
    }
    FrameMessage->TextLabel->Show();
    FrameMessage->TextLabel->BringToFront();
}

void TclFrameMessage_ShowId(int32_t id)
{
    if (!FrameMessage)
        return;
    // The id is stored first, because Show's UpdateText reads it.
    FrameMessage->MessageId = id;
    TclFrameMessage_Show();
}

void TclFrameMessage_Hide()
{
    // A frame that is already hidden returns before the unlock, which keeps the unlock matched to
    // the single lock in Show.
    if (!Shown())
        return;
    if (FrameMessage->TextLabel)
        FrameMessage->TextLabel->Hide();
    FrameMessage->SetVisible(false);
    PopupFrame_UnlockPages();
}

void TclFrameMessage_RefreshText()
{
    // A hidden frame is not retitled here; Show retitles it anyway when it next appears.
    if (Shown())
        TclFrameMessage_UpdateText();
}
