/*
 * Gives a pop-up frame its background picture and title label. The frame is keyed with a colour
 * that turns see-through, the picture fixes the frame's size, and the title takes a fixed colour,
 * font height and corner place.
 */
#include "kovaframeutil.h"

#include "bcimageutil.h"
#include "imagecontrol.h"
#include "labelcontrol.h"
#include "tclcustomframe.h"

#include <new>

namespace {

constexpr TColor TitleColor = 0xC8C8C8;
constexpr int TitleFontHeight = -14;
constexpr int TitleLeft = 16;
constexpr int TitleTop = 5;

} // namespace

// Null for a null frame or a picture that cannot be made; in the second case the key colour
// settings are already applied.
TImage* KovaFrame_SetBackground(TclCustomFrame* frame, int pngId)
{
    if (!frame)
        return nullptr;
    frame->SetColor(KovaFrame_KeyColor);
    frame->SetTransparentColorValue(KovaFrame_KeyColor);
    frame->SetTransparentColor(true);
    TImage* image = BcImage_CreateResourceImage(frame, pngId);
    if (!image)
        return nullptr;
    image->SetVisible(true);
    image->SetStretch(true);
    // The image sits at the origin at its own size and the frame copies that size, so the frame
    // fits the picture exactly.
    image->SetBounds(0, 0, image->GetWidth(), image->GetHeight());
    frame->SetWidth(image->GetWidth());
    frame->SetHeight(image->GetHeight());
    return image;
}

TLabel* KovaFrame_NewTitleLabel(TWinControl* parent)
{
    TLabel* label = new (std::nothrow) TLabel(parent);
    if (!label)
        return nullptr;
    label->SetParent(parent);
    label->SetTransparent(true);
    label->SetAutoSize(true);
    label->GetFont()->SetColor(TitleColor);
    label->GetFont()->SetHeight(TitleFontHeight);
    return label;
}

TLabel* KovaFrame_AddTitle(TclCustomFrame* frame)
{
    TLabel* label = KovaFrame_NewTitleLabel(frame);
    if (!label)
        return nullptr;
    label->SetLeft(TitleLeft);
    label->SetTop(TitleTop);
    return label;
}
