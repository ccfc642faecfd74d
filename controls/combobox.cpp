/*
 * A drop-down made of sibling controls on the owner. A stretched background image, a text label
 * indented by TextIndent and a transparent hit label over both take the box's position and size,
 * and a TclListBox acts as the list. Clicks on the hit label open or close the list. Choosing a
 * row closes it, copies the row's text and font to the text label and fires OnChange. While the
 * list is open, a thread mouse hook closes it on a press elsewhere. FreeNotification clears
 * pointers to parts the owner frees, which is why methods check parts for null.
 */
#include "combobox.h"

#include "bcimageutil.h"
#include "listgeomfun.h"

#include <new>

// While a list is open, a press anywhere else in the thread's windows closes
// it: a thread mouse hook sees the press before the window it goes to.
class ComboOutsideClickHook {
public:
    // sActive holds one hook object at a time. A newer one takes it over, and an older one's
    // destructor then leaves it alone.
    explicit ComboOutsideClickHook(TclComboBox* combo)
        : FCombo(combo)
    {
        sActive = this;
        // A failed install leaves FHook null, so the destructor skips unhooking.
        FHook = SetWindowsHookExW(WH_MOUSE, &ComboOutsideClickHook::Proc, nullptr, GetCurrentThreadId());
    }
    ~ComboOutsideClickHook()
    {
        if (FHook)
            UnhookWindowsHookEx(FHook);
        if (sActive == this)
            sActive = nullptr;
    }
    ComboOutsideClickHook(const ComboOutsideClickHook&) = delete;
    ComboOutsideClickHook& operator=(const ComboOutsideClickHook&) = delete;

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        // The next hook runs first, and its result is returned whatever this hook then does.
        LRESULT result = CallNextHookEx(nullptr, code, wParam, lParam);
        if (code == HC_ACTION && sActive && IsPress(wParam)) {
            const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
            // Closing removes this hook: nothing of it is touched afterwards.
            if (!sActive->Inside(info->pt))
                sActive->FCombo->CloseUp();
        }
        return result;
    }

    static bool IsPress(WPARAM message)
    {
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN:
            return true;
        default:
            return false;
        }
    }

    // On the open list, or on the box, whose own click closes the list.
    bool Inside(POINT screen) const
    {
        // The hit label covers the box, so a press there is left to HitClick. If the hook closed
        // the list too, HitClick would then see it closed and reopen it.
        TControl* targets[] = { FCombo->ListBox, FCombo->HitLabel };
        for (TControl* target : targets) {
            if (!target)
                continue;
            POINT p = target->ScreenToClient(screen);
            // The bounds are half-open: a point at x equal to the width lies outside.
            if (p.x >= 0 && p.y >= 0 && p.x < target->GetWidth() && p.y < target->GetHeight())
                return true;
        }
        return false;
    }

    static ComboOutsideClickHook* sActive;
    TclComboBox* FCombo;
    HHOOK FHook = nullptr;
};

ComboOutsideClickHook* ComboOutsideClickHook::sActive = nullptr;

TclComboBox::TclComboBox(TComponent* owner)
    : TControl(owner)
{
    // Only the list is made in the constructor and tracked at once; the other parts wait for
    // CreateParts. A failed allocation leaves ListBox null, which TrackPart skips.
    ListBox = new (std::nothrow) TclListBox(owner);
    TrackPart(ListBox);
}

// The parts stay with the owner; they must not call into a freed box.
TclComboBox::~TclComboBox()
{
    // The hook goes first, so no later press can reach CloseUp on a freed box. Clearing the events
    // then stops the surviving parts from calling back.
    FOutsideClick.reset();
    if (HitLabel) {
        HitLabel->OnMouseEnter = TNotifyEvent();
        HitLabel->OnMouseLeave = TNotifyEvent();
        HitLabel->OnClick = TNotifyEvent();
    }
    if (ListBox)
        ListBox->OnChange = TNotifyEvent();
}

void TclComboBox::TrackPart(TControl* part)
{
    if (part)
        part->FreeNotification(this);
}

void TclComboBox::Notification(TComponent* component, TOperation operation)
{
    TControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == ListBox) {
        ListBox = nullptr;
        // CloseUp tolerates the now-null list while still clearing Dropped and the hook.
        CloseUp();
    }
    if (component == Image)
        Image = nullptr;
    if (component == TextLabel)
        TextLabel = nullptr;
    if (component == HitLabel)
        HitLabel = nullptr;
}

bool TclComboBox::CreateParts()
{
    Image = new (std::nothrow) TImage(GetOwner());
    TextLabel = new (std::nothrow) TLabel(GetOwner());
    HitLabel = new (std::nothrow) TLabel(GetOwner());
    for (TControl* part : Parts())
        TrackPart(part);
    // PartsMade is checked first, so the list builds its own parts only when all four exist.
    return PartsMade() && ListBox->CreateParts();
}

void TclComboBox::SetParent(TWinControl* parent)
{
    TControl::SetParent(parent);
    for (TControl* part : Parts()) {
        if (part)
            part->SetParent(parent);
    }
    if (ListBox)
        ListBox->SetParent(parent);
    // Setup runs on every non-null parent change, so the events are reassigned each time.
    if (parent)
        SetupParts();
}

void TclComboBox::SetupParts()
{
    if (!PartsMade())
        return;
    Image->SetTransparent(true);
    Image->SetAutoSize(false);
    Image->SetStretch(true);
    TextLabel->SetAutoSize(false);
    TextLabel->SetTransparent(true);
    TextLabel->SetLayout(tlCenter);
    TextLabel->GetFont()->SetColor(TextColor);
    HitLabel->SetAutoSize(false);
    HitLabel->SetTransparent(true);
    // The events go on the hit label, the topmost of the parts over the box.
    HitLabel->OnMouseEnter = MakeEvent<&TclComboBox::HitMouseEnter>(this);
    HitLabel->OnMouseLeave = MakeEvent<&TclComboBox::HitMouseLeave>(this);
    HitLabel->OnClick = MakeEvent<&TclComboBox::HitClick>(this);
    // The list starts hidden; Open positions and shows it.
    ListBox->SetVisible(false);
    ListBox->OnChange = MakeEvent<&TclComboBox::ListChange>(this);
}

int TclComboBox::GetTop() const
{
    return TControl::GetTop();
}

void TclComboBox::SetTop(int top)
{
    TControl::SetTop(top);
    for (TControl* part : Parts()) {
        if (part)
            part->SetTop(top);
    }
}

int TclComboBox::GetLeft() const
{
    return TControl::GetLeft();
}

void TclComboBox::SetLeft(int left)
{
    TControl::SetLeft(left);
    for (TControl* part : Parts()) {
        if (part)
            part->SetLeft(part == TextLabel ? left + TextIndent : left);
    }
    // The list follows the left edge only; its top is set each time it opens.
    if (ListBox)
        ListBox->SetLeft(left);
}

int TclComboBox::GetHeight() const
{
    return TControl::GetHeight();
}

void TclComboBox::SetHeight(int height)
{
    TControl::SetHeight(height);
    for (TControl* part : Parts()) {
        if (part)
            part->SetHeight(height);
    }
}

int TclComboBox::GetWidth() const
{
    return TControl::GetWidth();
}

void TclComboBox::SetWidth(int width)
{
    TControl::SetWidth(width);
    for (TControl* part : Parts()) {
        if (part)
            part->SetWidth(part == TextLabel ? width - TextIndent : width);
    }
    if (ListBox)
        ListBox->SetWidth(width);
}

bool TclComboBox::GetVisible() const
{
    return TControl::GetVisible();
}

void TclComboBox::SetVisible(bool visible)
{
    TControl::SetVisible(visible);
    for (TControl* part : Parts()) {
        if (part)
            part->SetVisible(visible);
    }
    // Any visibility change closes an open list.
    CloseUp();
}

bool TclComboBox::GetEnabled() const
{
    return TControl::GetEnabled();
}

// The text label stays enabled: a disabled label would draw its text greyed.
void TclComboBox::SetEnabled(bool enabled)
{
    TControl::SetEnabled(enabled);
    // Disabling the hit label stops its hover and click events.
    if (HitLabel)
        HitLabel->SetEnabled(enabled);
    UpdateBackground();
}

void TclComboBox::UpdateBackground()
{
    if (!Image)
        return;
    int id = DisabledImageId;
    // When disabled, the disabled picture is used whatever Dropped and Hover hold. When enabled,
    // Dropped wins over Hover, and Hover over normal.
    if (TControl::GetEnabled())
        id = Dropped ? DroppedImageId : Hover ? HoverImageId : NormalImageId;
    BcImage_LoadPngResource(Image, id);
}

void TclComboBox::UpdateText()
{
    if (!TextLabel || !ListBox)
        return;
    ListRow* row = ListBox->GetItem(ListBox->GetItemIndex());
    // When the list gives no row for its index, the shown text is cleared.
    if (!row) {
        TextLabel->SetCaption(L"");
        return;
    }
    TextLabel->SetCaption(row->TextLabel->GetCaption());
    TFont* font = TextLabel->GetFont();
    const TFont* rowFont = row->TextLabel->GetFont();
    // Charset, name and height are copied, but not the colour, which stays TextColor from
    // SetupParts.
    font->SetCharset(rowFont->GetCharset());
    font->SetName(rowFont->GetName());
    font->SetHeight(rowFont->GetHeight());
}

void TclComboBox::HitMouseEnter(TObject*)
{
    Hover = true;
    UpdateBackground();
}

void TclComboBox::HitMouseLeave(TObject*)
{
    Hover = false;
    UpdateBackground();
}

void TclComboBox::HitClick(TObject*)
{
    if (Dropped) {
        CloseUp();
        return;
    }
    // Open uses the list and all parts unchecked, hence the guard.
    if (PartsMade())
        Open();
}

void TclComboBox::Open()
{
    Dropped = true;
    // The height comes from the row count, MaxDropRows and the row height. The top comes from the
    // box's top and height and DropUp. Both are set before the list is shown.
    int height = ListGeom_DropHeight(ListBox->GetCount(), MaxDropRows, ListBox->RowHeight);
    ListBox->SetHeight(height);
    ListBox->SetTop(ListGeom_DropTop(TControl::GetTop(), TControl::GetHeight(), height, DropUp));
    ListBox->SetVisible(true);
    ListBox->ScrollToItemIndex();
    ListBox->BringPartsToFront();
    UpdateBackground();
    // The hook is installed last; if its allocation fails, the list stays open without
    // outside-press closing.
    FOutsideClick.reset(new (std::nothrow) ComboOutsideClickHook(this));
}

void TclComboBox::CloseUp()
{
    // It returns at once when already closed, so SetVisible, Notification and ListChange can all
    // call it.
    if (!Dropped)
        return;
    Dropped = false;
    FOutsideClick.reset();
    if (ListBox)
        ListBox->SetVisible(false);
    UpdateBackground();
}

void TclComboBox::ListChange(TObject*)
{
    // The list closes before OnChange, so the handler sees a closed box that already shows the new
    // text.
    CloseUp();
    UpdateText();
    OnChange(this);
}
