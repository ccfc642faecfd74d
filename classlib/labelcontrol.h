#pragma once

#include "controls.h"

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

// A windowless text. Auto-sizing (on by default) measures the caption the
// way the library does: CR LF starts a line, an empty caption measures as one
// blank, and with WordWrap the width stays and the height follows the wrapped
// text; the constraints apply last. '&' is drawn as it is: translated texts
// may hold it.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);

    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool transparent);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool wordWrap);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    TTextLayout GetLayout() const { return FLayout; }
    void SetLayout(TTextLayout layout);

protected:
    void Paint() override;
    void AdjustSize(int& width, int& height) override;
    void TextChanged() override;
    void FontChanged() override;

private:
    UINT TextFlags() const;
    // The caption's extent, wrapped at `width` with WordWrap.
    SIZE Measure(int width);
    void AdjustBounds();

    bool FTransparent = false;
    bool FWordWrap = false;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
};
