#pragma once

#include "imagecontrol.h"
#include "wincontrol.h"

#include <cstdint>

// The art the programs carry in their own module, by number; -1 is no image.
constexpr int kBcImageNone = -1;
// Image kinds: a BITMAP resource, or a PNG of the resource type "BINRES".
// Every other kind value is taken as a bitmap.
constexpr uint8_t kBcImageBitmap = 1;
constexpr uint8_t kBcImagePng = 2;

// Loads the PNG with that id into the image. Id -1 gives false and changes
// nothing; an id the module lacks, or data that does not decode, gives false
// and leaves the image empty.
bool BcImage_LoadPngResource(TImage* image, int id);
// The same for either kind of art.
bool BcImage_LoadImageResource(TImage* image, int id, uint8_t kind);
// A visible, auto-sized, transparent image with the PNG of that id (empty
// when it does not load); null when the control cannot be made.
TImage* BcImage_CreateResourceImage(TWinControl* owner, int id);
