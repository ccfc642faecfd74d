#pragma once

#include <cstdint>
#include <memory>

class TObject;
class TclCustomControl;

// A row of owner-built controls of which one is chosen; the chosen member is
// shown disabled (the kit draws a disabled button in its chosen look, and it
// ignores clicks).
struct ButtonGroup {
    std::unique_ptr<TclCustomControl*[]> Controls;
    int32_t Count = 0;
    int32_t Selected = -1;
};

constexpr int Buttons_RowGap = 8;

void Buttons_ClearArray(TclCustomControl** array, int32_t n);
int32_t Buttons_FindInArray(const TObject* control, TclCustomControl* const* array, int32_t n);
// Member i disabled, every other member enabled (all of them for an i outside).
void Buttons_SelectInArray(TclCustomControl* const* array, int32_t n, int32_t i);
void Buttons_SetVisibleArray(TclCustomControl* const* array, int32_t n, bool visible);
void Buttons_SetEnabledArray(TclCustomControl* const* array, int32_t n, bool enabled);

void Buttons_ResetGroup(ButtonGroup& group);
// n null members, the first chosen; false without memory. An earlier array is freed.
bool Buttons_InitGroup(ButtonGroup& group, int32_t n);
ButtonGroup* Buttons_NewGroup(int32_t n);
void Buttons_Select(ButtonGroup& group, int32_t i);
void Buttons_SetVisible(ButtonGroup& group, bool visible);
void Buttons_SetEnabled(ButtonGroup& group, bool enabled);
int32_t Buttons_IndexOf(const TObject* control, const ButtonGroup& group);
// Null for an index outside the members.
TclCustomControl* Buttons_Get(const ButtonGroup& group, int32_t index);
// Null when Selected is outside the members.
TclCustomControl* Buttons_GetSelected(const ButtonGroup& group);
// The first member stays; each further one stands 8 pixels right of the one before.
void Buttons_LayoutRow(ButtonGroup& group);
