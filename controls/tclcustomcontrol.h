#pragma once

#include "controls.h"
#include "wincontrol.h"

#include <string>
#include <vector>

// A control that shows itself only through parts of its own (labels, images,
// shapes owned by its owner). The library's property setters become virtual
// operations here, so that a subclass mirrors every change onto its parts;
// users of a kit control go through these operations.
class TclCustomControl : public TControl {
public:
    explicit TclCustomControl(TComponent* owner);
    ~TclCustomControl() override;

    void SetParent(TWinControl* parent) override;
    virtual void SetAnchors(TAnchors anchors);
    virtual void SetAlign(TAlign align);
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
    virtual TCursor GetCursor() const;
    virtual void SetCursor(TCursor cursor);
    virtual bool GetShowHint() const;
    virtual void SetShowHint(bool show);
    virtual std::wstring GetHint() const;
    virtual void SetHint(const std::wstring& hint);
    virtual TNotifyEvent GetOnClick() const;
    virtual void SetOnClick(const TNotifyEvent& event);
    virtual void BringPartsToFront() { }

protected:
    // The owner of the parts: the control's own owner, or the control itself
    // when it has none, so that no part is left without one.
    TComponent* PartOwner();
    // Keeps `slot` pointing at `part` while the part lives: when its owner
    // frees it first, the slot becomes null; when this control goes first,
    // the part's events that call back into it are cleared.
    template <typename T> T* AddPart(T*& slot, T* part)
    {
        slot = part;
        if (part)
            TrackPart(part, &slot, [](void* s) { *static_cast<T**>(s) = nullptr; });
        return part;
    }
    void Notification(TComponent* component, TOperation operation) override;

private:
    struct PartSlot {
        TControl* Part;
        void* Slot;
        void (*Clear)(void* slot);
    };
    void TrackPart(TControl* part, void* slot, void (*clear)(void*));
    void UnbindPart(TControl* part);

    std::vector<PartSlot> FParts;
};
