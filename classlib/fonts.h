#pragma once

#include "colors.h"
#include "components.h"
#include "events.h"

#include <string>

using TFontStyles = uint8_t;
enum : TFontStyles { fsBold = 0x01, fsItalic = 0x02, fsUnderline = 0x04, fsStrikeOut = 0x08 };

// A logical font; the GDI font is made on first use and kept until a
// property changes. Height < 0 is the character height in pixels.
class TFont : public TObject {
public:
    TFont();
    ~TFont() override;

    const std::wstring& GetName() const { return FName; }
    void SetName(const std::wstring& name);
    int GetHeight() const { return FHeight; }
    void SetHeight(int height);
    BYTE GetCharset() const { return FCharset; }
    void SetCharset(BYTE charset);
    TFontStyles GetStyle() const { return FStyle; }
    void SetStyle(TFontStyles style);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor color);

    // Copies every property and fires one change.
    void Assign(const TFont& source);
    bool SameAs(const TFont& other) const;
    HFONT Handle();

    TNotifyEvent OnChange;

private:
    void Changed(bool shapeChanged);
    void ReleaseHandle();

    std::wstring FName;
    int FHeight;
    BYTE FCharset;
    TFontStyles FStyle = 0;
    TColor FColor;
    HFONT FHandle = nullptr;
};
