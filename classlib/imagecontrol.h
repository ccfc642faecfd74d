#pragma once

#include "controls.h"
#include "graphicspicture.h"

// A windowless picture. With AutoSize it takes its picture's size; with
// Stretch the picture fills the control, otherwise it sits at the top left.
// Pictures with alpha are blended over what lies beneath; with Transparent an
// opaque bitmap leaves out the colour of its bottom-left pixel.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner);

    TPicture* GetPicture() { return &FPicture; }
    const TPicture* GetPicture() const { return &FPicture; }
    bool GetStretch() const { return FStretch; }
    void SetStretch(bool stretch);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool transparent);

protected:
    void Paint() override;
    void AdjustSize(int& width, int& height) override;

private:
    static void PictureChanged(void* self);

    TPicture FPicture;
    bool FStretch = false;
    bool FTransparent = false;
};
