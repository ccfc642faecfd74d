/*
 * Holds a font's name, height, character set, style and colour, and builds the GDI font from them
 * lazily in Handle, caching it until a shape property changes. Each setter ignores an unchanged
 * value, stores the new one and calls Changed. Changed drops the cached handle when name, height,
 * charset or style differ, then fires OnChange. Assign copies all five properties with a single
 * notification.
 */
#include "fonts.h"

#include <cwchar>

TFont::TFont()
    : FName(L"MS Sans Serif")
    , FHeight(-11)
    , FCharset(DEFAULT_CHARSET)
    , FColor(clWindowText)
{
}

TFont::~TFont()
{
    ReleaseHandle();
}

void TFont::ReleaseHandle()
{
    if (FHandle)
        DeleteObject(FHandle);
    FHandle = nullptr;
}

// shapeChanged is false only for colour: colour is not part of the LOGFONT, so the cached HFONT
// stays valid.
void TFont::Changed(bool shapeChanged)
{
    if (shapeChanged)
        ReleaseHandle();
    OnChange(this);
}

void TFont::SetName(const std::wstring& name)
{
    if (name == FName)
        return;
    FName = name;
    Changed(true);
}

void TFont::SetHeight(int height)
{
    if (height == FHeight)
        return;
    FHeight = height;
    Changed(true);
}

void TFont::SetCharset(BYTE charset)
{
    if (charset == FCharset)
        return;
    FCharset = charset;
    Changed(true);
}

void TFont::SetStyle(TFontStyles style)
{
    if (style == FStyle)
        return;
    FStyle = style;
    Changed(true);
}

void TFont::SetColor(TColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    Changed(false);
}

bool TFont::SameAs(const TFont& other) const
{
    return FName == other.FName && FHeight == other.FHeight && FCharset == other.FCharset
        && FStyle == other.FStyle && FColor == other.FColor;
}

void TFont::Assign(const TFont& source)
{
    if (SameAs(source))
        return;
    // Computed before the copy, since afterwards the fields compare equal. It is false only when
    // the two fonts differ in colour alone, and then the handle is kept.
    bool shape = FName != source.FName || FHeight != source.FHeight || FCharset != source.FCharset
        || FStyle != source.FStyle;
    FName = source.FName;
    FHeight = source.FHeight;
    FCharset = source.FCharset;
    FStyle = source.FStyle;
    FColor = source.FColor;
    Changed(shape);
}

HFONT TFont::Handle()
{
    if (FHandle)
        return FHandle;
    LOGFONTW lf = {};
    lf.lfHeight = FHeight;
    lf.lfWeight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (FStyle & fsItalic) ? TRUE : FALSE;
    lf.lfUnderline = (FStyle & fsUnderline) ? TRUE : FALSE;
    lf.lfStrikeOut = (FStyle & fsStrikeOut) ? TRUE : FALSE;
    lf.lfCharSet = FCharset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    // At most LF_FACESIZE - 1 characters are copied and the zeroed LOGFONTW supplies the
    // terminator, so a longer name is cut short.
    wcsncpy(lf.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
    FHandle = CreateFontIndirectW(&lf);
    return FHandle;
}
