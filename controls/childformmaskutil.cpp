/*
 * Keeps one global mask control and shows or hides it when one is set.
 */
#include "childformmaskutil.h"

TControl* ChildFormMask_Control = nullptr;

void ChildFormMask_SetVisible(bool visible)
{
    if (ChildFormMask_Control)
        ChildFormMask_Control->SetVisible(visible);
}
