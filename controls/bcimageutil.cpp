/*
 * Loads art stored in the program's own module into TImage controls. PNGs come through a resource
 * stream of type "BINRES", and bitmaps through the picture's own resource loader. Every failure
 * after the id check clears the picture, so a control does not keep the picture it had before.
 */
#include "bcimageutil.h"

#include "pngimage.h"
#include "resourcestream.h"

#include <new>

namespace {

HINSTANCE ProgramModule()
{
    return GetModuleHandleW(nullptr);
}

// A failed load shows nothing rather than the picture before it.
bool Failed(TImage* image)
{
    image->GetPicture()->Clear();
    return false;
}

} // namespace

bool BcImage_LoadPngResource(TImage* image, int id)
{
    if (!image || id == kBcImageNone)
        return false;
    // The stream is checked before decoding, so an id the module lacks never reaches the PNG
    // decoder.
    TResourceStream stream(ProgramModule(), id, L"BINRES");
    if (!stream.Ok())
        return Failed(image);
    TPngImage png;
    // Decoding goes into a separate TPngImage first, so data that does not decode never reaches
    // the image's picture.
    if (!png.LoadFromStream(stream) || !image->GetPicture()->Assign(png))
        return Failed(image);
    return true;
}

bool BcImage_LoadImageResource(TImage* image, int id, uint8_t kind)
{
    // Only the PNG kind takes the stream path; every other kind value reaches the bitmap loader.
    if (kind == kBcImagePng)
        return BcImage_LoadPngResource(image, id);
    if (!image || id == kBcImageNone)
        return false;
    if (!image->GetPicture()->LoadFromResourceID(ProgramModule(), id))
        return Failed(image);
    return true;
}

TImage* BcImage_CreateResourceImage(TWinControl* owner, int id)
{
    auto* image = new (std::nothrow) TImage(owner);
    if (!image)
        return nullptr;
    image->SetParent(owner);
    image->SetVisible(true);
    image->SetAutoSize(true);
    image->SetTransparent(true);
    BcImage_LoadPngResource(image, id); // a picture that does not load leaves the image empty
    return image;
}
