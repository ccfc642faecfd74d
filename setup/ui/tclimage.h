#pragma once

#include "imagecontrol.h"

#include <cstdint>

// An image whose property setters are virtual, so the setup controls built on
// it can react to every change the way the kit's controls do.
class TclImage : public TImage {
public:
    explicit TclImage(TComponent* owner);

    void SetParent(TWinControl* parent) override;
    virtual void SetAnchors(TAnchors anchors);
    void SetVisible(bool visible) override;
    virtual void SetTop(int top);
    virtual void SetLeft(int left);
    virtual int GetWidth() const;
    virtual void SetWidth(int width);
    virtual int GetHeight() const;
    virtual void SetHeight(int height);
    void SetEnabled(bool enabled) override;
    void SetAutoSize(bool autoSize) override;
    bool GetEnabled() const { return TImage::GetEnabled(); }
};

// An image loaded from the program's own art by number.
class TclResImage : public TclImage {
public:
    explicit TclResImage(TComponent* owner)
        : TclImage(owner)
    {
    }

    // Loads only when the id changes.
    virtual void SetResId(int32_t id);

    int32_t ResId = -1;
    // kBcImageBitmap or kBcImagePng.
    uint8_t ImageKind = 1;
};
