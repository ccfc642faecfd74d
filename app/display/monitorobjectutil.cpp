/*
 * Builds and lays out one monitor preview slot of the Display page from five controls. Each
 * control is owned by and parented to the main form, and each is created hidden. Binding attaches
 * a monitor and takes its preview width. Placing at a left then positions every part from that
 * width through the layout arithmetic and redraws the sampled-area outline from the monitor's
 * current insets. The outline reads the monitor only through MonitorView_Monitor, so a freed
 * monitor counts as none. A visible preview repaints once every MonitorView_RepaintTicks ticks.
 */
#include "monitorobjectutil.h"

#include "bcimageutil.h"
#include "checkbuttons.h"
#include "displaylayoututil.h"
#include "forms.h"
#include "labelcontrol.h"
#include "ledmonitor.h"
#include "shapecontrol.h"
#include "tclmonitorpanel.h"

#include <new>
#include <string>

namespace {

constexpr TColor kFrameColor = 0x3D3D3D;
constexpr int kFramePenWidth = 3;
constexpr TColor kRegionColor = 0x00009D;
constexpr TColor kSizeColor = 0xCECECE;
constexpr int kSizeFontHeight = -13;
constexpr const wchar_t* kSizeFont = L"Arial";
constexpr CheckLookIds kCheckedIds = { 21494, 21496, 21495 };
constexpr CheckLookIds kUncheckedIds = { 21497, 21499, 21498 };
constexpr CheckLookIds kThirdIds = { 21494, 21496, -1 }; // hover as checked

TShape* NewOutline(TForm* form, int penWidth, TColor color)
{
    auto* shape = new (std::nothrow) TShape(form);
    if (!shape)
        return nullptr;
    shape->SetVisible(false);
    shape->SetParent(form);
    // A clear brush leaves only the pen outline drawn over whatever lies beneath.
    shape->SetBrushStyle(bsClear);
    shape->SetPenWidth(penWidth);
    shape->SetPenColor(color);
    return shape;
}

TclMonitorPanel* NewPreview(TForm* form, const TNotifyEvent& onClick)
{
    auto* preview = new (std::nothrow) TclMonitorPanel(form);
    if (!preview)
        return nullptr;
    preview->SetVisible(false);
    preview->SetParent(form);
    // The width stays 0 until Bind gives the monitor's preview width.
    preview->SetBounds(0, kViewTop, 0, kPreviewHeight);
    preview->OnClick = onClick;
    return preview;
}

TLabel* NewSizeLabel(TForm* form)
{
    TLabel* label = MonitorView_NewLabel(form, kSizeColor, kSizeFontHeight);
    if (!label)
        return nullptr;
    label->GetFont()->SetName(kSizeFont);
    label->GetFont()->SetCharset(DEFAULT_CHARSET);
    return label;
}

TclCheckButton* NewCheck(TForm* form, const TNotifyEvent& onClick)
{
    auto* check = new (std::nothrow) TclCheckButton(form);
    if (!check)
        return nullptr;
    check->ImageKind = kBcImagePng;
    check->CheckedIds = kCheckedIds;
    check->UncheckedIds = kUncheckedIds;
    check->ThirdIds = kThirdIds;
    // The image ids are set before CreateParts. A check whose parts fail is deleted here, since it
    // has no parent yet.
    if (!check->CreateParts()) {
        delete check;
        return nullptr;
    }
    check->SetParent(form);
    check->SetVisible(false);
    check->SetEnabled(true);
    check->SetOnClick(onClick);
    return check;
}

RECT PreviewRect(const MonitorView& view)
{
    return view.Preview->BoundsRect();
}

} // namespace

TLabel* MonitorView_NewLabel(TForm* form, TColor color, int fontHeight)
{
    auto* label = new (std::nothrow) TLabel(form);
    if (!label)
        return nullptr;
    label->SetVisible(false);
    label->SetParent(form);
    label->SetTransparent(true);
    label->SetAutoSize(true);
    label->SetParentFont(false);
    label->GetFont()->SetColor(color);
    label->GetFont()->SetHeight(fontHeight);
    return label;
}

bool MonitorView_Create(
    MonitorView& view, TForm* form, const TNotifyEvent& onPreviewClick, const TNotifyEvent& onCheckClick)
{
    // On a failure, the parts made so far stay with the form that owns them, and their pointers
    // stay in the view.
    view.SelectionFrame = NewOutline(form, kFramePenWidth, kFrameColor);
    if (!view.SelectionFrame)
        return false;
    view.Preview = NewPreview(form, onPreviewClick);
    if (!view.Preview)
        return false;
    view.SizeLabel = NewSizeLabel(form);
    if (!view.SizeLabel)
        return false;
    view.Check = NewCheck(form, onCheckClick);
    if (!view.Check)
        return false;
    view.TickCount = 0;
    // Made last, so that it lies over the picture.
    view.RegionShape = NewOutline(form, 1, kRegionColor);
    return view.RegionShape != nullptr;
}

void MonitorView_Bind(MonitorView& view, clLedMonitor* monitor)
{
    // The preview keeps the raw pointer, and readers go through MonitorView_Monitor to get it only
    // while the monitor is live.
    view.Preview->BoundMonitor = monitor;
    view.TickCount = 0;
    if (!monitor) {
        view.SizeLabel->SetCaption(L"");
        return;
    }
    // A 1920 by 1080 monitor shows "1920 x 1080". The parts do not move until MonitorView_SetLeft
    // places them for the new width.
    view.SizeLabel->SetCaption(std::to_wstring(monitor->Width) + L" x " + std::to_wstring(monitor->Height));
    view.Preview->SetWidth(monitor->PreviewWidth);
}

clLedMonitor* MonitorView_Monitor(const MonitorView& view)
{
    // Never a monitor that a rebuild or a suspend freed.
    return view.Preview ? MonitorPanel_LiveMonitor(view.Preview->BoundMonitor) : nullptr;
}

int MonitorView_FrameWidth(const MonitorView& view)
{
    // The preview width plus one border on each side: the same per-view width that
    // DisplayLayout_RowLefts counts.
    return view.Preview->GetWidth() + 2 * kFrameBorder;
}

void MonitorView_SetLeft(MonitorView& view, int left)
{
    // This uses the label's current auto-sized width, so the caption must be set by Bind first for
    // the label to come out centred.
    const DisplayViewPlace place
        = DisplayLayout_PlaceView(left, view.Preview->GetWidth(), view.SizeLabel->GetWidth());
    const RECT& p = place.Preview;
    const RECT& f = place.Frame;
    view.Preview->SetBounds(p.left, p.top, p.right - p.left, p.bottom - p.top);
    view.SelectionFrame->SetBounds(f.left, f.top, f.right - f.left, f.bottom - f.top);
    view.SizeLabel->SetLeft(place.Label.x);
    view.SizeLabel->SetTop(place.Label.y);
    view.Check->SetLeft(place.Check.x);
    view.Check->SetTop(place.Check.y);
    // The outline follows the preview's new bounds.
    MonitorView_PlaceRegion(view);
}

void MonitorView_SetVisible(MonitorView& view, bool visible)
{
    view.SelectionFrame->SetVisible(visible);
    view.Preview->SetVisible(visible);
    view.SizeLabel->SetVisible(visible);
    view.Check->SetVisible(visible);
    view.RegionShape->SetVisible(visible);
}

void MonitorView_PlaceRegion(MonitorView& view)
{
    // Without a live monitor the width stays 0, so the outline covers the whole preview.
    const RECT preview = PreviewRect(view);
    MonitorInsetsPx insets = { 0, 0, 0, 0 };
    int32_t width = 0;
    if (const clLedMonitor* monitor = MonitorView_Monitor(view)) {
        // Each inset is read on its own through load().
        insets = { monitor->InsetTop.load(), monitor->InsetBottom.load(), monitor->InsetLeft.load(),
            monitor->InsetRight.load() };
        width = monitor->Width;
    }
    const RECT r = DisplayLayout_RegionOutline(preview, width, insets);
    view.RegionShape->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

bool MonitorView_Tick(MonitorView& view)
{
    if (!view.Preview || !view.Preview->GetVisible())
        return false;
    // The count rises only while the preview is visible. On reaching MonitorView_RepaintTicks it
    // resets and the preview is invalidated, so every tenth visible tick returns true.
    if (++view.TickCount < MonitorView_RepaintTicks)
        return false;
    view.TickCount = 0;
    view.Preview->Invalidate();
    return true;
}
