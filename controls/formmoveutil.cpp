#include "formmoveutil.h"

#include "tclformmove.h"

#include <new>

// Places a TclFormMove strip of the given size at the owner's top-left corner. A null owner or a
// failed allocation returns quietly.
void FormMove_Create(TWinControl* owner, int width, int height)
{
    if (!owner)
        return;
    auto* strip = new (std::nothrow) TclFormMove(owner);
    if (!strip)
        return;
    strip->SetParent(owner);
    strip->SetBounds(0, 0, width, height);
}
