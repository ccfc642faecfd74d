#pragma once

#include "fonts.h"

#include <string>

enum TBrushStyle : uint8_t { bsSolid, bsClear };
enum TPenStyle : uint8_t { psSolid, psClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
};

// Drawing on a device context that the painter owns. Every call selects the
// pen, brush and font it needs and puts the previous objects back.
class TCanvas : public TObject {
public:
    TCanvas() = default;
    explicit TCanvas(HDC dc)
        : FHandle(dc)
    {
    }

    HDC GetHandle() const { return FHandle; }
    void SetHandle(HDC dc) { FHandle = dc; }

    void FillRect(const RECT& rect);
    void Rectangle(int left, int top, int right, int bottom);
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    void Ellipse(int left, int top, int right, int bottom);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void TextOut(int x, int y, const std::wstring& text);
    // DrawTextW with the canvas font and font colour; format as DrawTextW's.
    int DrawText(const std::wstring& text, RECT& rect, UINT format);
    SIZE TextExtent(const std::wstring& text);
    int TextWidth(const std::wstring& text) { return TextExtent(text).cx; }
    int TextHeight(const std::wstring& text) { return TextExtent(text).cy; }

    TBrush Brush;
    TPen Pen;
    TFont Font;

private:
    HDC FHandle = nullptr;
};
