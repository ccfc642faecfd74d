#pragma once

#include "imagecontrol.h"
#include "labelcontrol.h"
#include "panelcontrol.h"
#include "shapecontrol.h"
#include "wincontrol.h"

#include <memory>
#include <string>
#include <vector>

class clMsgObject;

// One row of a list: picture, text and the transparent label on top that
// takes the mouse. The parts belong to the item panel.
struct ListRow {
    TImage* Image;
    TLabel* TextLabel;
    TLabel* HitLabel;
    uint8_t Hover;
    clMsgObject* Data; // the caller's, not owned
};
#if RIMO_32BIT
static_assert(sizeof(ListRow) == 20, "ListRow is 20 bytes in the 32-bit build");
#endif

// The kit's list: rows on an item panel that scrolls under a thin thumb of
// three pictures. It mirrors its geometry onto its parts through its own
// virtual operations, as the kit's buttons do.
class TclListBox : public TWinControl {
public:
    explicit TclListBox(TComponent* owner);
    ~TclListBox() override;

    virtual void SetupParts();
    void SetParent(TWinControl* parent) override;
    virtual void SetAnchors(TAnchors anchors);
    virtual bool GetVisible() const;
    void SetVisible(bool visible) override;
    virtual int GetTop() const;
    virtual void SetTop(int top);
    virtual int GetLeft() const;
    virtual void SetLeft(int left);
    virtual int GetHeight() const;
    virtual void SetHeight(int height);
    virtual int GetWidth() const;
    virtual void SetWidth(int width);
    virtual bool GetEnabled() const;
    void SetEnabled(bool enabled) override;
    virtual TColor GetColor() const;
    void SetColor(TColor color) override;
    // The selected row; -1 for none, also while the stored index names no row.
    virtual int GetItemIndex() const;
    virtual void SetItemIndex(int index);
    virtual void SetHighlightOff(bool off);
    virtual bool CreateParts();
    virtual void BringPartsToFront();

    int AddItem();
    int GetCount() const;
    ListRow* GetItem(int index) const;
    void SetItemText(int index, const std::wstring& text);
    void SetItemData(int index, clMsgObject* data);
    clMsgObject* GetItemData(int index) const;
    void SetItemFontCharset(int index, BYTE charset);
    void SetItemFontName(int index, const std::wstring& name);
    void SetItemFontHeight(int index, int height);
    void SetItemEnabled(int index, bool enabled);
    bool GetItemEnabled(int index) const;
    void UpdateItem(int index);
    void UpdateAllItems();
    void SetAllItemsEnabled(bool enabled);
    void DeleteItem(int index);
    void Clear();
    void ScrollToItemIndex();

    TShape* BorderShape = nullptr;
    TPanel* ItemPanel = nullptr;
    std::unique_ptr<std::vector<ListRow*>> Items;
    int ItemIndex = -1;
    TImage* ThumbTop = nullptr;
    TImage* ThumbMiddle = nullptr;
    TImage* ThumbBottom = nullptr;
    TLabel* ThumbLabel = nullptr;
    bool ThumbDragging = false;
    int ThumbStartY = 0;
    bool HighlightOff = false;
    bool ShowBorder = false;
    TColor BorderColor = 0xFF0000;
    int TextLeft = 16;
    int RowHeight = 16;
    // normal, hover, disabled-selected, selected
    int RowImageIds[4] = { -1, -1, -1, -1 };
    // normal, selected, disabled
    TColor RowTextColors[3] = { 0xFFFFFF, 0xFFFFFF, 0xFFFFFF };
    // top, middle, bottom while enabled, then the same while disabled
    int ThumbImageIds[6] = { -1, -1, -1, -1, -1, -1 };
    int ScrollBarWidth = 3;
    TNotifyEvent OnChange;

protected:
    // The border belongs to the list's owner, which may free it first.
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool ValidIndex(int index) const;
    int IndexOfHitLabel(TObject* sender) const;
    int PanelHeight() const;
    void SetupBorder();
    void SetupPanel();
    void SetupThumb();
    void LoadThumbPictures();
    void PlaceThumbLeft();
    void SizeRow(ListRow* row);
    void UpdateScrollBar();
    void SetThumbVisible(bool visible);
    void SetThumbHeight(int height);
    void PlaceThumb(int thumbTop);
    void ScrollThumbTo(int y);
    void SetScrollPosition(int panelTop);
    void FreeRow(ListRow* row);
    void FreeParts();

    void RowMouseEnter(TObject* sender);
    void RowMouseLeave(TObject* sender);
    void RowClick(TObject* sender);
    void ThumbMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void ThumbMouseMove(TObject* sender, TShiftState shift, int x, int y);
    void ThumbMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
};
