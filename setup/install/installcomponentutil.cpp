/*
 * Creates and manages three installer controls: the folder display, made of a frame and a label,
 * the language combo and the image check box. The display and the combo are kept in file-level
 * pointers so that later calls can show, move or rewire them, and every such access goes through
 * Live, which drops a pointer once its control is no longer alive. A call made before creation, or
 * after the form freed the control, does nothing.
 */
#include "installcomponentutil.h"

#include "bcimageutil.h"
#include "setupprocessutil.h"
#include "strutil.h"

#include <new>

namespace {
constexpr int kPathFrameTop = 241;
constexpr int kPathFrameWidth = 400;
constexpr int kPathFrameHeight = 20;
// Four pixels below the frame's top, so the text sits inside its 20-pixel height.
constexpr int kPathTextTop = 245;
constexpr int kPathTextIndent = 16;
constexpr int kPathFontHeight = -13;

constexpr int kComboTop = 219;
constexpr int kComboWidth = 226;
constexpr int kComboFontHeight = -12;
constexpr int kLanguageNameId = 20001;

TShape* gPathFrame = nullptr;
TLabel* gPathText = nullptr;
TLanguageCombo* gLanguageCombo = nullptr;

// The controls belong to their form: once it has freed them, there are none.
template <typename T> T* Live(T*& control)
{
    // Nulling the pointer means each later call skips the control without asking again.
    if (control && !TControl::IsAlive(control))
        control = nullptr;
    return control;
}

std::wstring InstallDirText()
{
    return StrUtil_AnsiToWide(SetupProcess_GetInstallDir());
}
} // namespace

bool InstallComponent_CreatePathDisplay(TWinControl* owner)
{
    auto* frame = new (std::nothrow) TShape(owner);
    if (!frame)
        return false;
    frame->SetParent(owner);
    frame->SetBounds(0, kPathFrameTop, kPathFrameWidth, kPathFrameHeight);
    frame->SetBrushStyle(bsClear);
    frame->SetPenColor(clBlack);
    frame->SetPenWidth(1);
    gPathFrame = frame;
    auto* text = new (std::nothrow) TLabel(owner);
    // A failure here leaves the frame parented and registered; only the label is missing.
    if (!text)
        return false;
    text->SetParent(owner);
    text->SetTransparent(true);
    text->SetAlignment(taLeftJustify);
    text->GetFont()->SetColor(clBlack);
    text->GetFont()->SetHeight(kPathFontHeight);
    text->SetAutoSize(true);
    text->SetTop(kPathTextTop);
    // The caption is the folder at creation time, converted from ANSI; it is not refreshed later.
    text->SetCaption(InstallDirText());
    gPathText = text;
    return true;
}

void InstallComponent_ShowPathDisplay(bool visible)
{
    if (TShape* frame = Live(gPathFrame))
        frame->SetVisible(visible);
    if (TLabel* text = Live(gPathText))
        text->SetVisible(visible);
}

void InstallComponent_SetPathDisplayLeft(int x)
{
    if (TShape* frame = Live(gPathFrame))
        frame->SetLeft(x);
    // For x = 100 the frame is at 100 and the text at 116.
    if (TLabel* text = Live(gPathText))
        text->SetLeft(x + kPathTextIndent);
}

TShape* InstallComponent_PathFrame()
{
    return Live(gPathFrame);
}

TLabel* InstallComponent_PathText()
{
    return Live(gPathText);
}

bool InstallComponent_CreateLanguageCombo(TWinControl* owner)
{
    auto* combo = new (std::nothrow) TLanguageCombo(owner);
    if (!combo)
        return false;
    combo->SetParent(owner);
    combo->SetCursor(crHandPoint);
    combo->GetFont()->SetName(L"Arial");
    combo->GetFont()->SetHeight(kComboFontHeight);
    combo->GetFont()->SetColor(clBlack);
    // Registered before filling, so the combo stays reachable even when Fill fails and false is
    // returned.
    gLanguageCombo = combo;
    if (!ComboLanguage_Fill(combo, kLanguageNameId))
        return false;
    // Placed only after a successful fill; a failed one leaves the combo at its default position.
    combo->SetTop(kComboTop);
    combo->SetWidth(kComboWidth);
    combo->BringToFront();
    return true;
}

void InstallComponent_ShowLanguageCombo(bool visible)
{
    if (TLanguageCombo* combo = Live(gLanguageCombo))
        combo->SetVisible(visible);
}

void InstallComponent_SetLanguageComboLeft(int x)
{
    if (TLanguageCombo* combo = Live(gLanguageCombo))
        combo->SetLeft(x);
}

void InstallComponent_SetLanguageComboOnChange(TNotifyEvent::Thunk code, void* data)
{
    if (TLanguageCombo* combo = Live(gLanguageCombo))
        combo->OnChange = TNotifyEvent(code, data);
}

bool InstallComponent_SelectLanguage()
{
    // A freed or never-made combo gives null, which ComboLanguage_Select answers with false.
    return ComboLanguage_Select(Live(gLanguageCombo));
}

TLanguageCombo* InstallComponent_LanguageCombo()
{
    return Live(gLanguageCombo);
}

TclCheckBox* InstallComponent_CreateCheckBox(TWinControl* owner)
{
    auto* box = new (std::nothrow) TclCheckBox(owner);
    if (!box)
        return nullptr;
    // 21201 to 21206: checked, unchecked and third state, each enabled then disabled.
    for (int slot = 0; slot < TclCheckBox::kImageCount; ++slot)
        box->ImageIds[slot] = kInstallCheckBoxFirstImage + slot;
    // The box is not registered in a file-level pointer, so the caller must keep it.
    box->ImageKind = kBcImageBitmap;
    box->SetParent(owner);
    box->SetTransparent(true);
    return box;
}
