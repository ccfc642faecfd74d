#pragma once

#include "wincontrol.h"

// A windowed panel: its colour, an outer bevel, a border of its colour and an
// inner bevel, each drawn inside the previous one as the library does (bevel
// width 1). A panel may stand above its parent's top: the list boxes scroll
// that way.
class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* owner);

protected:
    void Paint() override;

private:
    void Frame(RECT& rect, TColor topLeft, TColor bottomRight, int width);
    void Bevel(RECT& rect, TBevelCut cut);
};
