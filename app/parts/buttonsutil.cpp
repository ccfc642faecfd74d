/*
 * Handles rows of custom controls kept in a ButtonGroup, which holds an owned array of control
 * pointers, its count and the selected index. The selection is shown by disabling the chosen
 * control and enabling the rest. The array helpers skip null entries and a null array, so a group
 * with empty slots can still be selected, shown or hidden. Buttons_Get returns null for any index
 * outside 0..Count-1.
 */
#include "buttonsutil.h"

#include "tclcustomcontrol.h"

#include <new>

void Buttons_ClearArray(TclCustomControl** array, int32_t n)
{
    for (int32_t i = 0; array && i < n; ++i)
        array[i] = nullptr;
}

// Compares as TObject pointers, so an event's sender can be looked up. Returns -1 when the control
// is not found or either pointer is null.
int32_t Buttons_FindInArray(const TObject* control, TclCustomControl* const* array, int32_t n)
{
    if (!control || !array)
        return -1;
    for (int32_t i = 0; i < n; ++i)
        if (array[i] && static_cast<const TObject*>(array[i]) == control)
            return i;
    return -1;
}

// An i outside 0..n-1, such as -1, leaves every control enabled.
void Buttons_SelectInArray(TclCustomControl* const* array, int32_t n, int32_t i)
{
    for (int32_t k = 0; array && k < n; ++k)
        if (array[k])
            array[k]->SetEnabled(k != i);
}

void Buttons_SetVisibleArray(TclCustomControl* const* array, int32_t n, bool visible)
{
    for (int32_t k = 0; array && k < n; ++k)
        if (array[k])
            array[k]->SetVisible(visible);
}

void Buttons_SetEnabledArray(TclCustomControl* const* array, int32_t n, bool enabled)
{
    for (int32_t k = 0; array && k < n; ++k)
        if (array[k])
            array[k]->SetEnabled(enabled);
}

// Frees the pointer array but not the controls it points to.
void Buttons_ResetGroup(ButtonGroup& group)
{
    group.Controls.reset();
    group.Count = 0;
    group.Selected = -1;
}

// Any earlier array is dropped first. n = 0 gives an empty group with Selected 0 and returns true;
// a negative n leaves the group reset and returns false.
bool Buttons_InitGroup(ButtonGroup& group, int32_t n)
{
    Buttons_ResetGroup(group);
    if (n < 0)
        return false;
    group.Controls.reset(new (std::nothrow) TclCustomControl*[size_t(n)]);
    if (!group.Controls)
        return false;
    Buttons_ClearArray(group.Controls.get(), n);
    group.Count = n;
    group.Selected = 0;
    return true;
}

ButtonGroup* Buttons_NewGroup(int32_t n)
{
    ButtonGroup* group = new (std::nothrow) ButtonGroup();
    if (group && !Buttons_InitGroup(*group, n)) {
        delete group;
        return nullptr;
    }
    return group;
}

void Buttons_Select(ButtonGroup& group, int32_t i)
{
    Buttons_SelectInArray(group.Controls.get(), group.Count, i);
    // Selected is stored as given, even out of range, and then Buttons_GetSelected returns null.
    group.Selected = i;
}

void Buttons_SetVisible(ButtonGroup& group, bool visible)
{
    Buttons_SetVisibleArray(group.Controls.get(), group.Count, visible);
}

void Buttons_SetEnabled(ButtonGroup& group, bool enabled)
{
    Buttons_SetEnabledArray(group.Controls.get(), group.Count, enabled);
}

int32_t Buttons_IndexOf(const TObject* control, const ButtonGroup& group)
{
    return Buttons_FindInArray(control, group.Controls.get(), group.Count);
}

TclCustomControl* Buttons_Get(const ButtonGroup& group, int32_t index)
{
    if (!group.Controls || index < 0 || index >= group.Count)
        return nullptr;
    return group.Controls[size_t(index)];
}

TclCustomControl* Buttons_GetSelected(const ButtonGroup& group)
{
    return Buttons_Get(group, group.Selected);
}

// Each control goes right after the one before it, plus Buttons_RowGap. A null slot leaves itself
// and the next control where they are. Example: first at 24 and 120 wide puts the second at 144
// plus the gap.
void Buttons_LayoutRow(ButtonGroup& group)
{
    for (int32_t k = 1; k < group.Count; ++k) {
        TclCustomControl* before = group.Controls[size_t(k) - 1];
        TclCustomControl* member = group.Controls[size_t(k)];
        if (before && member)
            member->SetLeft(before->GetLeft() + before->GetWidth() + Buttons_RowGap);
    }
}
