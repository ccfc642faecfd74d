#pragma once

// Kit controls made the way the programs make them, and what tests read back.

#include "bcimageutil.h"
#include "imagecontrol.h"
#include "tclcaptionbutton.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

#include <algorithm>

// Construct, parts, parent, state, size, position, then the click.
template <typename Button>
Button* NewKitButton(TComponent* owner, TWinControl* parent, RECT bounds, const TNotifyEvent& onClick)
{
    auto* button = new Button(owner);
    if (!button->CreateParts()) {
        delete button;
        return nullptr;
    }
    button->SetParent(parent);
    button->SetEnabled(true);
    button->SetVisible(true);
    button->SetWidth(bounds.right);
    button->SetHeight(bounds.bottom);
    button->SetTop(bounds.top);
    button->SetLeft(bounds.left);
    if (onClick.IsSet())
        button->SetOnClick(onClick);
    return button;
}

// Counts the clicks and state changes of the buttons it is bound to.
struct ButtonEvents {
    int Clicks = 0;
    int StateChanges = 0;
    TObject* LastSender = nullptr;
    void OnClick(TObject* sender)
    {
        ++Clicks;
        LastSender = sender;
    }
    void OnStateChange(TObject* sender)
    {
        ++StateChanges;
        LastSender = sender;
    }
    TNotifyEvent Click() { return MakeEvent<&ButtonEvents::OnClick>(this); }
    TNotifyEvent StateChange() { return MakeEvent<&ButtonEvents::OnStateChange>(this); }
};

inline POINT ScreenPointOf(TControl* control, int x, int y)
{
    return control->ClientToScreen(POINT { x, y });
}

// Far from every test window.
constexpr POINT kAwayPoint = { 5, 1000 };

// Moves the mouse out of every window and lets the leave arrive.
inline void MoveAway()
{
    MoveCursor(kAwayPoint);
    Pump(60);
    UpdateMouseControlFromCursor();
}

// Tests on the program's one shown form, which each test leaves empty.
class KitFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = SharedShownForm();
        MoveAway();
    }
    void TearDown() override
    {
        MoveAway();
        FreeFormContents(Form);
    }
    TForm* Form = nullptr;
};

// The image holds exactly the PNG resource of that id.
inline bool ImageShowsPng(TImage* image, int id)
{
    TImage expected(nullptr);
    if (!image || !BcImage_LoadPngResource(&expected, id))
        return false;
    const TBitmap& shown = image->GetPicture()->Bitmap();
    const TBitmap& want = expected.GetPicture()->Bitmap();
    return want.Width() > 0 && shown.Width() == want.Width() && shown.Height() == want.Height()
        && std::equal(shown.Pixels(), shown.Pixels() + shown.Width() * shown.Height(), want.Pixels());
}

inline bool SameBounds(const TControl* a, const TControl* b)
{
    return a->GetLeft() == b->GetLeft() && a->GetTop() == b->GetTop() && a->GetWidth() == b->GetWidth()
        && a->GetHeight() == b->GetHeight();
}

// Position of a control in its parent's z-order, 0 at the bottom; -1 when absent.
inline int ZIndex(const TControl* control)
{
    TWinControl* parent = control->GetParent();
    if (!parent)
        return -1;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        if (parent->GetControl(i) == control)
            return i;
    }
    return -1;
}
