#pragma once

#include "colors.h"
#include "forms.h"
#include "imagecontrol.h"
#include "labelcontrol.h"
#include "shapecontrol.h"

#include <cstdint>

// The numbered badges under the wizard's title, one per step, each but the
// first after a separator picture.

struct StepIndicatorItem {
    TImage* Separator; // null when the record has no separator id
    TShape* Badge;
    TLabel* Number;
};

// One block: this header, then Count items (StepIndicators_Item).
struct StepIndicators {
    TForm* Form;
    int32_t Count;
    int32_t SeparatorImageId; // 0: no separator
    int32_t SeparatorImageKind;
    int32_t SeparatorWidth;
    int32_t SeparatorHeight;
    int32_t BadgeWidth;
    int32_t BadgeHeight;
    int32_t BadgePenWidth;
    TColor NormalBrushColor;
    TColor NormalPenColor;
    TColor CurrentBrushColor;
    TColor CurrentPenColor;
    TColor NormalNumberColor;
    TColor CurrentNumberColor;
};

// Where one item goes, left to right from x, and where the next one starts.
struct StepIndicatorPlace {
    int SeparatorLeft;
    int BadgeLeft;
    int NextX;
};
StepIndicatorPlace StepIndicators_PlaceItem(const StepIndicators& record, int x);
// The separator's top beside badges at y.
int StepIndicators_SeparatorTop(const StepIndicators& record, int y);

// Zeroed header and items; null for a count below 1 or without memory.
StepIndicators* StepIndicators_Alloc(int32_t count);
void StepIndicators_Free(StepIndicators* record);
StepIndicatorItem* StepIndicators_Item(StepIndicators* record, int32_t index);

bool StepIndicators_CreateItems(StepIndicators* record);
bool StepIndicators_CreateItem(StepIndicatorItem* item, StepIndicators* record, int32_t number);
void StepIndicators_SetTop(StepIndicators* record, int y);
void StepIndicators_SetItemTop(StepIndicatorItem* item, const StepIndicators* record, int y);
void StepIndicators_Layout(StepIndicators* record, int x);
void StepIndicators_SetItemLeft(StepIndicatorItem* item, const StepIndicators* record, int x);
void StepIndicators_SetItemColors(StepIndicatorItem* item, const StepIndicators* record, bool current);
void StepIndicators_ShowItem(StepIndicatorItem* item, bool visible);
// Step 0 hides every badge; otherwise all show and the step's is current.
// The form repaints at once, without dispatching input (a click dispatched
// here would start a second page switch before the first one is guarded).
void StepIndicators_Select(StepIndicators* record, int32_t step);
