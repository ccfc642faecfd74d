#pragma once

#include "controls.h"

enum TShapeType : uint8_t { stRectangle, stRoundRect };

// A windowless rectangle or rounded rectangle with the library's geometry:
// the pen's centre line runs half a pen width inside the bounds, and a
// rounded rectangle's corner is a quarter of its shorter side.
class TShape : public TGraphicControl {
public:
    explicit TShape(TComponent* owner);

    TShapeType GetShape() const { return FShape; }
    void SetShape(TShapeType shape);
    const TPen& GetPen() const { return FPen; }
    void SetPen(const TPen& pen);
    const TBrush& GetBrush() const { return FBrush; }
    void SetBrush(const TBrush& brush);
    void SetPenColor(TColor color);
    void SetPenWidth(int width);
    void SetBrushColor(TColor color);
    void SetBrushStyle(TBrushStyle style);

protected:
    void Paint() override;

private:
    TShapeType FShape = stRectangle;
    TPen FPen;
    TBrush FBrush;
};
