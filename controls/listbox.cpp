/*
 * Builds a scrollable list out of ordinary controls. CreateParts makes a border shape owned by the
 * list's owner, an item panel, a three-picture thumb and a transparent label over the thumb.
 * SetParent then gives the border the list's parent and runs SetupParts, so CreateParts must come
 * first. AddItem stacks rows down the item panel and grows it by RowHeight each time. Scrolling
 * moves the panel to a negative top while the thumb follows it, and UpdateScrollBar brings both
 * back into line after height changes or new rows. Each row's hit label reports hover and clicks,
 * and UpdateItem turns these into a text colour and a picture.
 */
#include "listbox.h"

#include "bcimageutil.h"
#include "listgeomfun.h"

#include <new>

TclListBox::TclListBox(TComponent* owner)
    : TWinControl(owner)
{
    // The base setters are called directly because no parts exist yet for the overridden ones to
    // resize.
    TWinControl::SetColor(0);
    TWinControl::SetWidth(48);
    SetCtl3D(false);
}

TclListBox::~TclListBox()
{
    FreeParts();
}

// Rows first, then the panel that owns their parts, the thumb and the border.
void TclListBox::FreeParts()
{
    // Rows are deleted while the item panel still exists, since each row's parts live on that
    // panel.
    if (Items) {
        while (!Items->empty())
            DeleteItem(0);
        Items.reset();
    }
    // The pointers are copied and the fields cleared first, so no field still holds a part once
    // its deletion starts.
    TControl* parts[] = { ItemPanel, ThumbLabel, ThumbTop, ThumbMiddle, ThumbBottom, BorderShape };
    ItemPanel = nullptr;
    ThumbLabel = nullptr;
    ThumbTop = ThumbMiddle = ThumbBottom = nullptr;
    BorderShape = nullptr;
    for (TControl* part : parts) {
        if (!part)
            continue;
        // Each part is unparented before it is destroyed. Null entries, left by a failed
        // CreateParts or an earlier free, are skipped.
        part->SetParent(nullptr);
        delete part;
    }
}

void TclListBox::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    // Without this the list would keep a dangling pointer once its owner frees the border, and
    // later moves or resizes would touch it.
    if (operation == opRemove && component == BorderShape)
        BorderShape = nullptr;
}

// Every part uses nothrow allocation, so a failure leaves that field null instead of throwing. The
// result is then false, but the parts already made stay and FreeParts frees them later.
bool TclListBox::CreateParts()
{
    // The border belongs to the list's owner rather than the list because it is a sibling drawn
    // one pixel outside the list. FreeNotification makes Notification hear when it is removed.
    BorderShape = new (std::nothrow) TShape(GetOwner());
    if (BorderShape)
        BorderShape->FreeNotification(this);
    Items.reset(new (std::nothrow) std::vector<ListRow*>());
    ItemPanel = new (std::nothrow) TPanel(this);
    if (ItemPanel)
        ItemPanel->SetParent(this);
    TImage** pictures[] = { &ThumbTop, &ThumbMiddle, &ThumbBottom };
    for (TImage** picture : pictures) {
        *picture = new (std::nothrow) TImage(this);
        if (*picture)
            (*picture)->SetParent(this);
    }
    ThumbLabel = new (std::nothrow) TLabel(this);
    if (ThumbLabel)
        ThumbLabel->SetParent(this);
    return BorderShape && Items && ItemPanel && ThumbTop && ThumbMiddle && ThumbBottom && ThumbLabel;
}

void TclListBox::SetParent(TWinControl* parent)
{
    // The border goes onto the same parent so it can surround the list. Setup runs only once there
    // is a parent, and it runs again on each reparenting to a non-null parent.
    TWinControl::SetParent(parent);
    if (BorderShape)
        BorderShape->SetParent(parent);
    if (parent)
        SetupParts();
}

void TclListBox::SetupParts()
{
    SetupBorder();
    SetupPanel();
    SetupThumb();
}

void TclListBox::SetupBorder()
{
    if (!BorderShape)
        return;
    // A clear brush leaves only the one-pixel outline, so the list shows through.
    BorderShape->SetBrushStyle(bsClear);
    BorderShape->SetPenWidth(1);
    BorderShape->SetPenColor(BorderColor);
    BorderShape->SetVisible(ShowBorder);
}

void TclListBox::SetupPanel()
{
    if (!ItemPanel)
        return;
    ItemPanel->SetDoubleBuffered(true);
    ItemPanel->SetCtl3D(false);
    ItemPanel->SetBevelInner(bvNone);
    ItemPanel->SetBevelOuter(bvNone);
    ItemPanel->SetBorderWidth(0);
    // The panel starts with zero size; AddItem grows its height row by row and SetWidth gives it
    // its width.
    ItemPanel->SetBounds(0, 0, 0, 0);
}

void TclListBox::SetupThumb()
{
    if (!ThumbTop || !ThumbMiddle || !ThumbBottom || !ThumbLabel)
        return;
    TImage* caps[] = { ThumbTop, ThumbBottom };
    // The caps keep their pictures' natural size, while the middle stretches to whatever height
    // SetThumbHeight gives it.
    for (TImage* cap : caps) {
        cap->SetAlign(alNone);
        cap->SetAutoSize(true);
        cap->SetStretch(false);
    }
    ThumbMiddle->SetAlign(alNone);
    ThumbMiddle->SetAutoSize(false);
    ThumbMiddle->SetStretch(true);
    // Pictures load before the middle takes its width from the top cap, because that autosized
    // width is known only once its picture is in.
    LoadThumbPictures();
    ThumbMiddle->SetWidth(ThumbTop->GetWidth());
    ThumbLabel->SetAlign(alNone);
    ThumbLabel->SetAutoSize(false);
    ThumbLabel->SetTransparent(true);
    ThumbLabel->SetWidth(ScrollBarWidth);
    ThumbLabel->OnMouseDown = MakeEvent<&TclListBox::ThumbMouseDown>(this);
    ThumbLabel->OnMouseMove = MakeEvent<&TclListBox::ThumbMouseMove>(this);
    ThumbLabel->OnMouseUp = MakeEvent<&TclListBox::ThumbMouseUp>(this);
    ThumbLabel->SetCursor(crHandPoint);
    // The thumb starts at the top of its strip and hidden. ScrollThumbTo(0) also puts the panel at
    // top 0, and UpdateScrollBar shows the thumb once rows overflow.
    PlaceThumbLeft();
    ScrollThumbTo(0);
    SetThumbVisible(false);
}

void TclListBox::LoadThumbPictures()
{
    // The table holds the enabled pictures at 0 to 2 and the disabled ones at 3 to 5, so a
    // disabled list reads from offset 3.
    const int* ids = TWinControl::GetEnabled() ? ThumbImageIds : ThumbImageIds + 3;
    BcImage_LoadPngResource(ThumbTop, ids[0]);
    BcImage_LoadPngResource(ThumbMiddle, ids[1]);
    BcImage_LoadPngResource(ThumbBottom, ids[2]);
}

void TclListBox::PlaceThumbLeft()
{
    // The thumb sits in the rightmost ScrollBarWidth pixels: with width 48 and the default width
    // 3, its parts go to left 45.
    int left = TWinControl::GetWidth() - ScrollBarWidth;
    TControl* parts[] = { ThumbTop, ThumbMiddle, ThumbBottom, ThumbLabel };
    for (TControl* part : parts) {
        if (part)
            part->SetLeft(left);
    }
}

void TclListBox::SetAnchors(TAnchors anchors)
{
    TWinControl::SetAnchors(anchors);
}

bool TclListBox::GetVisible() const
{
    return TWinControl::GetVisible();
}

void TclListBox::SetVisible(bool visible)
{
    TWinControl::SetVisible(visible);
    // The border shows only while the list is visible and ShowBorder is set.
    if (BorderShape)
        BorderShape->SetVisible(visible && ShowBorder);
}

int TclListBox::GetTop() const
{
    return TWinControl::GetTop();
}

void TclListBox::SetTop(int top)
{
    TWinControl::SetTop(top);
    // The border stands one pixel outside the list on each side. A list at top 10 puts the border
    // at 9, and SetHeight makes the border two pixels taller.
    if (BorderShape)
        BorderShape->SetTop(top - 1);
}

int TclListBox::GetLeft() const
{
    return TWinControl::GetLeft();
}

void TclListBox::SetLeft(int left)
{
    TWinControl::SetLeft(left);
    if (BorderShape)
        BorderShape->SetLeft(left - 1);
}

int TclListBox::GetHeight() const
{
    return TWinControl::GetHeight();
}

void TclListBox::SetHeight(int height)
{
    TWinControl::SetHeight(height);
    if (BorderShape)
        BorderShape->SetHeight(height + 2);
    // A new height changes how many rows fit, so the thumb's visibility and size and the panel's
    // clamp are worked out again.
    UpdateScrollBar();
}

int TclListBox::GetWidth() const
{
    return TWinControl::GetWidth();
}

void TclListBox::SetWidth(int width)
{
    TWinControl::SetWidth(width);
    if (BorderShape)
        BorderShape->SetWidth(width + 2);
    // The panel leaves the thumb's strip free. Each row's labels and the thumb are then refitted
    // to the new width.
    if (ItemPanel)
        ItemPanel->SetWidth(width - ScrollBarWidth);
    if (Items) {
        for (ListRow* row : *Items)
            SizeRow(row);
    }
    PlaceThumbLeft();
}

// A row's labels span the list less the thumb's strip; the text starts at TextLeft.
void TclListBox::SizeRow(ListRow* row)
{
    // With width 48, ScrollBarWidth 3 and TextLeft 16, the hit label is 45 wide and the text 29.
    int width = TWinControl::GetWidth() - ScrollBarWidth;
    row->HitLabel->SetWidth(width);
    row->TextLabel->SetWidth(width - TextLeft);
}

bool TclListBox::GetEnabled() const
{
    return TWinControl::GetEnabled();
}

void TclListBox::SetEnabled(bool enabled)
{
    TWinControl::SetEnabled(enabled);
    if (Items) {
        // Every row's hit label takes the list's state, overriding any earlier SetItemEnabled.
        // Each row is redrawn because its look depends on that state, and the thumb pictures swap
        // to their enabled or disabled set.
        for (size_t i = 0; i < Items->size(); ++i) {
            (*Items)[i]->HitLabel->SetEnabled(enabled);
            UpdateItem(static_cast<int>(i));
        }
    }
    if (ThumbTop && ThumbMiddle && ThumbBottom)
        LoadThumbPictures();
}

TColor TclListBox::GetColor() const
{
    return TWinControl::GetColor();
}

void TclListBox::SetColor(TColor color)
{
    TWinControl::SetColor(color);
    if (ItemPanel)
        ItemPanel->SetColor(color);
}

int TclListBox::GetItemIndex() const
{
    // ItemIndex is not adjusted when rows are deleted, so a stored index past the end reads as -1.
    return ValidIndex(ItemIndex) ? ItemIndex : -1;
}

void TclListBox::SetItemIndex(int index)
{
    // Out-of-range indices, -1 included, are ignored, so this cannot clear the selection. Every
    // row is redrawn because the previous selection must lose its look. OnChange is not raised
    // here.
    if (!ValidIndex(index))
        return;
    ItemIndex = index;
    UpdateAllItems();
}

void TclListBox::SetHighlightOff(bool off)
{
    // Only stored; rows change their look at their next UpdateItem, for example through
    // UpdateAllItems.
    HighlightOff = off;
}

void TclListBox::BringPartsToFront()
{
    // The border is raised first and the list after it, so the list ends up above its border.
    if (BorderShape)
        BorderShape->BringToFront();
    BringToFront();
}

bool TclListBox::ValidIndex(int index) const
{
    // Returns false while Items was never made, so every index-taking method does nothing before
    // CreateParts.
    return Items && index >= 0 && index < static_cast<int>(Items->size());
}

int TclListBox::GetCount() const
{
    return Items ? static_cast<int>(Items->size()) : 0;
}

ListRow* TclListBox::GetItem(int index) const
{
    return ValidIndex(index) ? (*Items)[index] : nullptr;
}

int TclListBox::PanelHeight() const
{
    return ItemPanel ? ItemPanel->GetHeight() : 0;
}

int TclListBox::AddItem()
{
    // Returns -1 with nothing added when the parts are missing or any allocation fails.
    if (!Items || !ItemPanel)
        return -1;
    ListRow* row = new (std::nothrow) ListRow();
    if (!row)
        return -1;
    // The row's parts are owned by the item panel, so they scroll with it.
    row->Image = new (std::nothrow) TImage(ItemPanel);
    row->TextLabel = new (std::nothrow) TLabel(ItemPanel);
    row->HitLabel = new (std::nothrow) TLabel(ItemPanel);
    if (!row->Image || !row->TextLabel || !row->HitLabel) {
        FreeRow(row);
        return -1;
    }
    // push_back may throw bad_alloc when the vector grows. The row is then freed so nothing is
    // left half-added.
    try {
        Items->push_back(row);
    } catch (const std::bad_alloc&) {
        FreeRow(row);
        return -1;
    }
    // The hit label is parented last, so it lies on top of the row.
    row->Image->SetParent(ItemPanel);
    row->Image->SetLeft(0);
    row->Image->SetAutoSize(true);
    row->TextLabel->SetParent(ItemPanel);
    row->TextLabel->SetAutoSize(false);
    row->TextLabel->SetTransparent(true);
    row->TextLabel->SetLayout(tlCenter);
    // The text starts TextLeft pixels in, beside the picture, and is centred vertically in the
    // row's height. SizeRow below sets its real width.
    row->TextLabel->SetBounds(TextLeft, 0, row->TextLabel->GetWidth(), RowHeight);
    row->HitLabel->SetParent(ItemPanel);
    row->HitLabel->SetAutoSize(false);
    row->HitLabel->SetTransparent(true);
    row->HitLabel->SetBounds(0, 0, row->HitLabel->GetWidth(), RowHeight);
    row->HitLabel->OnMouseEnter = MakeEvent<&TclListBox::RowMouseEnter>(this);
    row->HitLabel->OnMouseLeave = MakeEvent<&TclListBox::RowMouseLeave>(this);
    row->HitLabel->OnClick = MakeEvent<&TclListBox::RowClick>(this);

    int index = static_cast<int>(Items->size()) - 1;
    SizeRow(row);
    // The new row goes at the panel's current height: with two rows of 16 it lands at top 32, and
    // the panel grows to 48.
    int top = ItemPanel->GetHeight();
    row->Image->SetTop(top);
    row->TextLabel->SetTop(top);
    row->HitLabel->SetTop(top);
    ItemPanel->SetHeight(top + RowHeight);
    // A new row takes the list's enabled state before its look is chosen.
    row->HitLabel->SetEnabled(TWinControl::GetEnabled());
    UpdateItem(index);
    // The extra height may make the rows overflow and show the thumb.
    UpdateScrollBar();
    return index;
}

void TclListBox::FreeRow(ListRow* row)
{
    // Parts are freed topmost first. A null part, left by a failed AddItem, is skipped.
    TControl* parts[] = { row->HitLabel, row->TextLabel, row->Image };
    for (TControl* part : parts) {
        if (!part)
            continue;
        part->SetParent(nullptr);
        delete part;
    }
    delete row;
}

void TclListBox::SetItemText(int index, const std::wstring& text)
{
    if (ValidIndex(index))
        (*Items)[index]->TextLabel->SetCaption(text);
}

void TclListBox::SetItemData(int index, clMsgObject* data)
{
    if (ValidIndex(index))
        (*Items)[index]->Data = data;
}

clMsgObject* TclListBox::GetItemData(int index) const
{
    return ValidIndex(index) ? (*Items)[index]->Data : nullptr;
}

void TclListBox::SetItemFontCharset(int index, BYTE charset)
{
    if (ValidIndex(index))
        (*Items)[index]->TextLabel->GetFont()->SetCharset(charset);
}

void TclListBox::SetItemFontName(int index, const std::wstring& name)
{
    if (ValidIndex(index))
        (*Items)[index]->TextLabel->GetFont()->SetName(name);
}

void TclListBox::SetItemFontHeight(int index, int height)
{
    if (ValidIndex(index))
        (*Items)[index]->TextLabel->GetFont()->SetHeight(height);
}

void TclListBox::SetItemEnabled(int index, bool enabled)
{
    // Only the hit label is switched and the row is not redrawn; UpdateItem shows the new look.
    if (ValidIndex(index))
        (*Items)[index]->HitLabel->SetEnabled(enabled);
}

bool TclListBox::GetItemEnabled(int index) const
{
    // Returns false for an index that names no row.
    return ValidIndex(index) && (*Items)[index]->HitLabel->GetEnabled();
}

namespace {

enum RowPicture { RowNormalPicture, RowHoverPicture, RowDisabledSelectedPicture, RowSelectedPicture };
enum RowTextColor { RowNormalText, RowSelectedText, RowDisabledText };

struct RowLook {
    RowTextColor Text;
    RowPicture Picture;
};

// Picks a row's text colour and picture. HighlightOff keeps every enabled row at the normal look
// whatever its selection or hover. A disabled selected row keeps the normal text colour over the
// disabled-selected picture, while other disabled rows take the disabled text colour over the
// normal picture.
RowLook LookOfRow(bool enabled, bool highlightOff, bool selected, bool hover)
{
    if (enabled) {
        if (highlightOff)
            return { RowNormalText, RowNormalPicture };
        if (selected)
            return { RowSelectedText, RowSelectedPicture };
        return { RowNormalText, hover ? RowHoverPicture : RowNormalPicture };
    }
    if (highlightOff)
        return { RowDisabledText, RowNormalPicture };
    if (selected)
        return { RowNormalText, RowDisabledSelectedPicture };
    return { RowDisabledText, RowNormalPicture };
}

} // namespace

void TclListBox::UpdateItem(int index)
{
    if (!ValidIndex(index))
        return;
    ListRow* row = (*Items)[index];
    // The row's own hit label decides whether it counts as enabled, not the list. The enum values
    // index RowTextColors and RowImageIds directly.
    RowLook look = LookOfRow(row->HitLabel->GetEnabled(), HighlightOff, index == ItemIndex, row->Hover != 0);
    row->TextLabel->GetFont()->SetColor(RowTextColors[look.Text]);
    BcImage_LoadPngResource(row->Image, RowImageIds[look.Picture]);
}

void TclListBox::UpdateAllItems()
{
    for (int i = 0; i < GetCount(); ++i)
        UpdateItem(i);
}

void TclListBox::SetAllItemsEnabled(bool enabled)
{
    for (int i = 0; i < GetCount(); ++i) {
        // Unlike SetEnabled, this leaves the list and the thumb as they are; only the rows change.
        SetItemEnabled(i, enabled);
        UpdateItem(i);
    }
}

void TclListBox::DeleteItem(int index)
{
    if (!ValidIndex(index))
        return;
    ListRow* row = (*Items)[index];
    Items->erase(Items->begin() + index);
    FreeRow(row);
}

void TclListBox::Clear()
{
    while (GetCount() > 0)
        DeleteItem(0);
    // With no rows the panel shrinks to zero, so UpdateScrollBar hides the thumb and puts the
    // panel back at top 0.
    if (ItemPanel)
        ItemPanel->SetHeight(0);
    UpdateScrollBar();
}

void TclListBox::SetThumbVisible(bool visible)
{
    TControl* parts[] = { ThumbTop, ThumbMiddle, ThumbBottom, ThumbLabel };
    for (TControl* part : parts) {
        // Only parts whose visibility differs are touched.
        if (part && part->GetVisible() != visible)
            part->SetVisible(visible);
    }
}

// A list that fits shows no thumb and stands unscrolled; one that overflows
// keeps its panel inside the scroll range as rows come and go.
void TclListBox::UpdateScrollBar()
{
    if (!ItemPanel || !ThumbLabel)
        return;
    int listHeight = TWinControl::GetHeight();
    int panelHeight = ItemPanel->GetHeight();
    if (!ListGeom_ThumbShown(listHeight, panelHeight)) {
        SetThumbVisible(false);
        ItemPanel->SetTop(0);
        return;
    }
    SetThumbVisible(true);
    SetThumbHeight(ListGeom_ThumbHeight(listHeight, panelHeight));
    // The panel's top may range from lowest, where its bottom is flush with the list's, up to 0.
    // With list 100 and panel 160, lowest is -60, and a panel at -80 is pulled back to -60.
    int lowest = listHeight - panelHeight;
    int panelTop = ItemPanel->GetTop();
    SetScrollPosition(panelTop < lowest ? lowest : panelTop > 0 ? 0 : panelTop);
}

void TclListBox::SetThumbHeight(int height)
{
    // With height 62 and caps of 4 each, the middle gets 54 and the bottom cap sits right under
    // it. The label covers the whole 62, so the drag handle matches the thumb.
    ThumbMiddle->SetHeight(
        ListGeom_ThumbMiddleHeight(height, ThumbTop->GetHeight(), ThumbBottom->GetHeight()));
    ThumbBottom->SetTop(ThumbMiddle->GetTop() + ThumbMiddle->GetHeight());
    ThumbLabel->SetHeight(height);
}

void TclListBox::PlaceThumb(int thumbTop)
{
    ThumbTop->SetTop(thumbTop);
    ThumbMiddle->SetTop(ThumbTop->GetTop() + ThumbTop->GetHeight());
    ThumbBottom->SetTop(ThumbMiddle->GetTop() + ThumbMiddle->GetHeight());
    ThumbLabel->SetTop(thumbTop);
}

void TclListBox::ScrollThumbTo(int y)
{
    // Moves the thumb and the panel together from one thumb position.
    ListScroll scroll
        = ListGeom_ScrollThumbTo(y, TWinControl::GetHeight(), ThumbLabel->GetHeight(), PanelHeight());
    PlaceThumb(scroll.ThumbTop);
    ItemPanel->SetTop(scroll.PanelTop);
}

void TclListBox::SetScrollPosition(int panelTop)
{
    ItemPanel->SetTop(panelTop);
    // The panel moves even while the thumb is hidden; the thumb follows only when it is shown.
    if (!ThumbLabel->GetVisible())
        return;
    PlaceThumb(ListGeom_ThumbTopForPanel(
        panelTop, TWinControl::GetHeight(), ThumbLabel->GetHeight(), PanelHeight()));
}

void TclListBox::ScrollToItemIndex()
{
    int index = GetItemIndex();
    if (index < 0 || !ItemPanel || !ThumbLabel)
        return;
    int listHeight = TWinControl::GetHeight();
    // A list whose rows all fit never scrolls.
    if (!ListGeom_ThumbShown(listHeight, PanelHeight()))
        return;
    TLabel* hit = (*Items)[index]->HitLabel;
    int panelTop = 0;
    // Scrolls only when the row is partly or wholly outside the view.
    if (ListGeom_PanelTopForRow(hit->GetTop(), hit->GetHeight(), listHeight, ItemPanel->GetTop(), panelTop))
        SetScrollPosition(panelTop);
}

int TclListBox::IndexOfHitLabel(TObject* sender) const
{
    // Linear search; an unknown sender gives -1.
    for (int i = 0; i < GetCount(); ++i) {
        if ((*Items)[i]->HitLabel == sender)
            return i;
    }
    return -1;
}

void TclListBox::RowMouseEnter(TObject* sender)
{
    int index = IndexOfHitLabel(sender);
    if (index < 0)
        return;
    (*Items)[index]->Hover = 1;
    UpdateItem(index);
}

void TclListBox::RowMouseLeave(TObject* sender)
{
    int index = IndexOfHitLabel(sender);
    if (index < 0)
        return;
    (*Items)[index]->Hover = 0;
    UpdateItem(index);
}

void TclListBox::RowClick(TObject* sender)
{
    int index = IndexOfHitLabel(sender);
    if (index < 0)
        return;
    // The selection is set first, then OnChange fires, even when the same row is clicked again.
    SetItemIndex(index);
    OnChange(this);
}

void TclListBox::ThumbMouseDown(TObject*, TMouseButton, TShiftState shift, int, int y)
{
    // Only a left-button press starts a drag. The grab point inside the label is kept so the thumb
    // does not jump under the cursor.
    if (!(shift & ssLeft))
        return;
    ThumbDragging = true;
    ThumbStartY = y;
}

void TclListBox::ThumbMouseMove(TObject*, TShiftState shift, int, int y)
{
    if (!ThumbDragging || !(shift & ssLeft))
        return;
    // y is relative to the label, so the target keeps the grab point under the mouse: grabbed at 5
    // with the label at 20, a mouse at 12 asks for top 27.
    ScrollThumbTo(ListGeom_DragTarget(y, ThumbLabel->GetTop(), ThumbStartY));
}

void TclListBox::ThumbMouseUp(TObject*, TMouseButton, TShiftState shift, int, int)
{
    // The drag ends only when the shift state no longer holds the left button.
    if (!(shift & ssLeft))
        ThumbDragging = false;
}
