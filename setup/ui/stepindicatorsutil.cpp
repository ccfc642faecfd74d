/*
 * Keeps the wizard's numbered step badges in one heap block: a StepIndicators header holding
 * sizes, colours and the owning form, followed directly by Count items, each a separator picture,
 * a rounded badge and a number label. The caller allocates the block, fills the header and creates
 * the items before calling StepIndicators_SetTop, StepIndicators_Layout or StepIndicators_Select,
 * since those dereference Badge and Number. StepIndicators_PlaceItem gives each item's left edges
 * and where the next item starts, so layout walks the items left to right. Select recolours the
 * current badge and shows or hides them all.
 */
#include "stepindicatorsutil.h"

#include "bcimageutil.h"

#include <cstring>
#include <new>
#include <string>

// StepIndicators_Item treats record + 1 as the item array, which is only aligned when the header
// size is a multiple of the item alignment.
static_assert(sizeof(StepIndicators) % alignof(StepIndicatorItem) == 0, "items follow the header unpadded");

namespace {
// Gap between a separator and its badge, and between a badge and the start of the next item.
constexpr int kSeparatorGap = 8;
constexpr int kItemGap = 16;
} // namespace

StepIndicatorPlace StepIndicators_PlaceItem(const StepIndicators& record, int x)
{
    // Example: SeparatorWidth 20, BadgeWidth 24, x 32 puts the separator at 32, the badge at
    // 32+20+8=60 and the next item at 32+24+16+20=92; without a separator the badge is at 32 and
    // the next item at 72.
    bool separator = record.SeparatorImageId != 0;
    StepIndicatorPlace place = { x, x, 0 };
    if (separator)
        place.BadgeLeft = x + record.SeparatorWidth + kSeparatorGap;
    place.NextX = x + record.BadgeWidth + kItemGap + (separator ? record.SeparatorWidth : 0);
    return place;
}

int StepIndicators_SeparatorTop(const StepIndicators& record, int y)
{
    // Centres the separator on the badge: badge height 24 and separator height 10 at y 100 give
    // 100+7=107.
    return y + (record.BadgeHeight - record.SeparatorHeight) / 2;
}

StepIndicators* StepIndicators_Alloc(int32_t count)
{
    // A count of zero or less gives no block.
    if (count <= 0)
        return nullptr;
    // The count is positive here, so the size_t cast cannot turn a negative count into a huge
    // size.
    size_t bytes = sizeof(StepIndicators) + sizeof(StepIndicatorItem) * static_cast<size_t>(count);
    // The nothrow form returns null instead of throwing, which keeps the null-on-failure contract.
    void* block = ::operator new(bytes, std::nothrow);
    if (!block)
        return nullptr;
    // Zeroing leaves every item pointer null, so items that were never created can be told apart
    // from made ones.
    std::memset(block, 0, bytes);
    auto* record = static_cast<StepIndicators*>(block);
    record->Count = count;
    return record;
}

// Releases only the block made by StepIndicators_Alloc; the controls named in the items are not
// touched here.
void StepIndicators_Free(StepIndicators* record)
{
    ::operator delete(record);
}

StepIndicatorItem* StepIndicators_Item(StepIndicators* record, int32_t index)
{
    // Items start right after the header; the index is not checked, so callers keep it below
    // Count.
    return reinterpret_cast<StepIndicatorItem*>(record + 1) + index;
}

bool StepIndicators_CreateItems(StepIndicators* record)
{
    // Badges are numbered from 1; the loop stops at the first failed item, leaving the later items
    // zeroed.
    for (int32_t i = 0; i < record->Count; ++i)
        if (!StepIndicators_CreateItem(StepIndicators_Item(record, i), record, i + 1))
            return false;
    return true;
}

bool StepIndicators_CreateItem(StepIndicatorItem* item, StepIndicators* record, int32_t number)
{
    TForm* form = record->Form;
    // The separator is made only when an image id is set; otherwise Separator stays null, and the
    // other functions test it.
    if (record->SeparatorImageId != 0) {
        item->Separator = new (std::nothrow) TImage(form);
        if (!item->Separator)
            return false;
        item->Separator->SetParent(form);
        item->Separator->SetVisible(false);
        item->Separator->SetAutoSize(true);
        item->Separator->SetTransparent(true);
        BcImage_LoadImageResource(
            item->Separator, record->SeparatorImageId, static_cast<uint8_t>(record->SeparatorImageKind));
    }
    item->Badge = new (std::nothrow) TShape(form);
    if (!item->Badge)
        return false;
    item->Badge->SetParent(form);
    item->Badge->SetVisible(false);
    item->Badge->SetShape(stRoundRect);
    // Badge and label get the same size so the number sits inside the badge; their lefts and tops
    // are set later by layout.
    item->Badge->SetBounds(0, 0, record->BadgeWidth, record->BadgeHeight);
    item->Badge->SetPenWidth(record->BadgePenWidth);

    item->Number = new (std::nothrow) TLabel(form);
    if (!item->Number)
        return false;
    TLabel* label = item->Number;
    label->SetParent(form);
    // The number is shown left to right whatever the form's BiDi mode.
    label->SetParentBiDiMode(false);
    label->SetBiDiMode(bdLeftToRight);
    label->SetVisible(false);
    // Fixed size with centred alignment and layout puts the number in the middle of the badge.
    label->SetAutoSize(false);
    label->SetTransparent(true);
    label->SetBounds(0, 0, record->BadgeWidth, record->BadgeHeight);
    label->SetAlignment(taCenter);
    label->SetLayout(tlCenter);
    label->SetParentFont(false);
    label->GetFont()->SetName(L"Arial");
    label->GetFont()->SetStyle(fsBold);
    label->SetCaption(std::to_wstring(number));
    return true;
}

void StepIndicators_SetTop(StepIndicators* record, int y)
{
    if (!record)
        return;
    for (int32_t i = 0; i < record->Count; ++i)
        StepIndicators_SetItemTop(StepIndicators_Item(record, i), record, y);
}

void StepIndicators_SetItemTop(StepIndicatorItem* item, const StepIndicators* record, int y)
{
    // Badge and number share the top; only the separator is offset so it is centred on the badge.
    item->Badge->SetTop(y);
    item->Number->SetTop(y);
    if (item->Separator)
        item->Separator->SetTop(StepIndicators_SeparatorTop(*record, y));
}

// Left to right only: every language of the setup programs is shown left to
// right (SetupButtons_ApplyLanguage).
void StepIndicators_Layout(StepIndicators* record, int x)
{
    if (!record)
        return;
    for (int32_t i = 0; i < record->Count; ++i) {
        StepIndicators_SetItemLeft(StepIndicators_Item(record, i), record, x);
        // Each item starts where PlaceItem says the previous one ends.
        x = StepIndicators_PlaceItem(*record, x).NextX;
    }
}

void StepIndicators_SetItemLeft(StepIndicatorItem* item, const StepIndicators* record, int x)
{
    StepIndicatorPlace place = StepIndicators_PlaceItem(*record, x);
    if (item->Separator)
        item->Separator->SetLeft(place.SeparatorLeft);
    item->Badge->SetLeft(place.BadgeLeft);
    item->Number->SetLeft(place.BadgeLeft);
}

void StepIndicators_SetItemColors(StepIndicatorItem* item, const StepIndicators* record, bool current)
{
    item->Badge->SetPenColor(current ? record->CurrentPenColor : record->NormalPenColor);
    item->Badge->SetBrushColor(current ? record->CurrentBrushColor : record->NormalBrushColor);
    item->Number->GetFont()->SetColor(current ? record->CurrentNumberColor : record->NormalNumberColor);
}

void StepIndicators_ShowItem(StepIndicatorItem* item, bool visible)
{
    if (item->Separator)
        item->Separator->SetVisible(visible);
    item->Badge->SetVisible(visible);
    item->Number->SetVisible(visible);
}

void StepIndicators_Select(StepIndicators* record, int32_t step)
{
    if (!record)
        return;
    for (int32_t i = 0; i < record->Count; ++i) {
        StepIndicatorItem* item = StepIndicators_Item(record, i);
        // Step 0 hides every item and skips recolouring.
        if (step == 0) {
            StepIndicators_ShowItem(item, false);
            continue;
        }
        StepIndicators_SetItemColors(item, record, i + 1 == step);
        StepIndicators_ShowItem(item, true);
        // The first badge has no step before it, so its separator stays hidden even when one was
        // made.
        if (i == 0 && item->Separator)
            item->Separator->SetVisible(false);
    }
    // RDW_UPDATENOW with RDW_ALLCHILDREN paints the form and its children at once, and it is only
    // called when something is shown and the form has a window handle.
    if (step != 0 && record->Form && record->Form->HandleAllocated())
        RedrawWindow(record->Form->GetHandle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}
