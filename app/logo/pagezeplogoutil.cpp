/*
 * Builds and drives the logo page: an effect label, four effect check buttons, a preview image and
 * a group of colour swatches, all owned by the main form and held in one state record made once.
 * Refresh reads the current terminal's stored effect and checks it. For effects that show a
 * colour, it selects the stored colour's swatch and loads its picture; without a terminal
 * everything is dimmed. Clicks begin an edit, write the choice into the terminal's settings and
 * redraw from the record. SetEffect, ShowPreview and SetColor use State unchecked, so they need a
 * successful creation first.
 */
#include "pagezeplogoutil.h"

#include "bcimageutil.h"
#include "checkbuttons.h"
#include "clpagezeplogo.h"
#include "imagecontrol.h"
#include "irelterminallist.h"
#include "labelcontrol.h"
#include "ledstripcontroller.h"
#include "maincomponentutil.h"
#include "mainwindowcalls.h"
#include "winmsglistutil.h"

#include <new>

namespace {

constexpr int SwatchesTop = 360;
constexpr int SwatchesRowStep = 50;
constexpr int SwatchesLeft = 474;
constexpr int SwatchesColumnStep = 43;
constexpr int EffectsTop = 215;
constexpr int EffectsStep = 65;

constexpr int EffectLabelLeft = 87;
constexpr int EffectLabelTop = 165;
constexpr int EffectLabelFontHeight = -13;
constexpr wchar_t EffectLabelFont[] = L"Arial";
constexpr TColor EffectLabelColor = 0xCECECE;
constexpr TColor EffectLabelDimColor = 0x303030;
constexpr int32_t EffectLabelText = 20046;

constexpr int PreviewLeft = 482;
constexpr int PreviewTop = 204;

constexpr CheckLookIds EffectCheckedIds = { 21500, 21502, 21501 };
constexpr CheckLookIds EffectUncheckedIds = { 21503, 21505, 21504 };
// The third state's hover shows the checked picture.
constexpr CheckLookIds EffectThirdIds = { 21500, 21502, -1 };
constexpr TColor EffectNormalColor = 0xCECECE;
constexpr TColor EffectDisabledColor = 0x303030;
constexpr TColor EffectHoverColor = 0xFFFFFF;
constexpr int EffectGap = 22;
constexpr int EffectFontHeight = -13;
// Static, Breathing, Color Cycle, Off.
constexpr int32_t EffectTexts[PageZepLogo_EffectCount] = { 20047, 20048, 20049, 20050 };

// Null before a creation that succeeded, and set back to null when creation fails.
LogoPageState* State = nullptr;

TclLogoColorButton* SwatchAt(const ButtonGroup& swatches, int k)
{
    // An unchecked cast: the group must hold the swatches that CreateControls put there.
    return static_cast<TclLogoColorButton*>(swatches.Controls[k]);
}

TclCaptionCheckButton* EffectAt(int i)
{
    // Needs State, and EffectButtons must hold the caption check buttons made by CreateControls.
    return static_cast<TclCaptionCheckButton*>(State->EffectButtons.Controls[i]);
}

const wchar_t* MessageText(int32_t id)
{
    const wchar_t* text = WinMsgList_GetText(id);
    return text ? text : L"";
}

// The label starts in Arial with the default charset; UpdateTexts later replaces both with the
// form's.
TLabel* NewEffectLabel(TWinControl* form)
{
    TLabel* label = new (std::nothrow) TLabel(form);
    if (!label)
        return nullptr;
    label->SetParent(form);
    label->SetTransparent(true);
    label->SetAutoSize(true);
    label->GetFont()->SetName(EffectLabelFont);
    label->GetFont()->SetCharset(DEFAULT_CHARSET);
    label->GetFont()->SetColor(EffectLabelColor);
    label->GetFont()->SetHeight(EffectLabelFontHeight);
    label->SetLeft(EffectLabelLeft);
    label->SetTop(EffectLabelTop);
    return label;
}

TImage* NewPreview(TWinControl* form)
{
    // The Color Cycle picture is loaded first, so the preview takes its size.
    TImage* image = MainComponent_NewHiddenImage(form, PageZepLogo_PreviewCycle);
    if (!image)
        return nullptr;
    // Sized by the picture once; every later picture fills that size.
    image->SetAutoSize(false);
    image->SetStretch(true);
    image->SetLeft(PreviewLeft);
    image->SetTop(PreviewTop);
    return image;
}

// A group of n members made by make(i); false at the first that fails.
template <typename Make> bool FillGroup(ButtonGroup& group, int n, Make make)
{
    // Members made before a failure stay in the group and with the owner that make gave them.
    if (!Buttons_InitGroup(group, n))
        return false;
    for (int i = 0; i < n; ++i) {
        group.Controls[i] = make(i);
        if (!group.Controls[i])
            return false;
    }
    return true;
}

bool CreateControls(clPageZepLogo* page, TWinControl* form)
{
    State->EffectLabel = NewEffectLabel(form);
    if (!State->EffectLabel)
        return false;
    State->LogoPreview = NewPreview(form);
    if (!State->LogoPreview)
        return false;
    // Both events call the page object's methods, which come back to PageZepLogo_OnEffectClick and
    // PageZepLogo_OnColorClick.
    const TNotifyEvent onEffect = MakeEvent<&clPageZepLogo::OnEffectClick>(page);
    const TNotifyEvent onColor = MakeEvent<&clPageZepLogo::OnColorClick>(page);
    // The effects are filled first; && skips the swatches when any effect button could not be
    // made.
    return FillGroup(State->EffectButtons, PageZepLogo_EffectCount, [&](int i) -> TclCustomControl* {
        return PageZepLogo_NewEffectButton(form, form, i, onEffect);
    }) && FillGroup(State->ColorButtons, IrelTerminal_LogoColorCount, [&](int k) -> TclCustomControl* {
        return PageZepLogo_NewSwatch(form, form, k, onColor);
    });
}

void SetVisible(bool visible)
{
    // Before a successful creation, Show and Hide change nothing.
    if (!State)
        return;
    State->EffectLabel->SetVisible(visible);
    State->LogoPreview->SetVisible(visible);
    Buttons_SetVisible(State->EffectButtons, visible);
    Buttons_SetVisible(State->ColorButtons, visible);
}

// A click of a member of the group: the edit begins and the result is the
// terminal to change, with the member's index; null (nothing to do) without
// a terminal or for a sender outside the group.
clLedStripController* BeginClickEdit(TObject* sender, ButtonGroup LogoPageState::*group, int& index)
{
    clLedStripController* terminal = PageZepLogo_Terminal();
    if (!State || !terminal)
        return nullptr;
    // The member pointer lets one function serve both groups. A sender outside the group gives a
    // negative index and starts no edit.
    index = Buttons_IndexOf(sender, State->*group);
    if (index < 0)
        return nullptr;
    // The edit begins only once the click is known to name a member.
    MainUi_BeginEdit();
    return terminal;
}

void ShowPicture(int id)
{
    BcImage_LoadPngResource(State->LogoPreview, id);
}

} // namespace

// Worked example: colour 7 lies in column 7 % 6 = 1 and row 7 / 6 = 1, so it sits at (474 + 43,
// 360 + 50) = (517, 410).
POINT PageZepLogo_SwatchPos(int color)
{
    return POINT { SwatchesLeft + SwatchesColumnStep * (color % PageZepLogo_SwatchesPerRow),
        SwatchesTop + SwatchesRowStep * (color / PageZepLogo_SwatchesPerRow) };
}

int PageZepLogo_EffectTop(int effect)
{
    // Worked example: effect 2 has top 215 + 65 * 2 = 345.
    return EffectsTop + EffectsStep * effect;
}

int PageZepLogo_ColorPreview(int color)
{
    // Worked example: colour 5 gives picture 21481 + 5 = 21486.
    return PageZepLogo_PreviewColor0 + color;
}

bool PageZepLogo_EffectShowsColor(int effect)
{
    // Negative values other than -1 also count as showing a colour.
    return effect != LogoEffect_ColorCycle && effect != LogoEffect_Off && effect != -1;
}

TclLogoColorButton* PageZepLogo_NewSwatch(
    TComponent* owner, TWinControl* parent, int color, const TNotifyEvent& onClick)
{
    auto* swatch = new (std::nothrow) TclLogoColorButton(owner);
    if (!swatch)
        return nullptr;
    // The palette arrays are indexed without a bounds check, so color must be a valid palette
    // index.
    swatch->FaceColor = IrelTerminal_LogoPalette[color];
    swatch->ShadeColor = IrelTerminal_LogoPaletteDim[color];
    swatch->BorderColor = IrelTerminal_LogoPaletteBorder[color];
    swatch->PreviewImage = PageZepLogo_ColorPreview(color);
    // A swatch whose parts could not be made is deleted here rather than left half-built.
    if (!swatch->CreateParts()) {
        delete swatch;
        return nullptr;
    }
    // The overridden SetParent also parents the swatch shape, which exists only after CreateParts.
    swatch->SetParent(parent);
    swatch->SetVisible(false);
    swatch->SetEnabled(true);
    swatch->SetWidth(PageZepLogo_SwatchSize);
    swatch->SetHeight(PageZepLogo_SwatchSize);
    const POINT pos = PageZepLogo_SwatchPos(color);
    swatch->SetTop(pos.y);
    swatch->SetLeft(pos.x);
    swatch->SetOnClick(onClick);
    return swatch;
}

TclCaptionCheckButton* PageZepLogo_NewEffectButton(
    TComponent* owner, TWinControl* parent, int effect, const TNotifyEvent& onClick)
{
    auto* button = new (std::nothrow) TclCaptionCheckButton(owner);
    if (!button)
        return nullptr;
    // The three id sets pick the PNG pictures for the checked, unchecked and third-state looks.
    button->ImageKind = kBcImagePng;
    button->CheckedIds = EffectCheckedIds;
    button->UncheckedIds = EffectUncheckedIds;
    button->ThirdIds = EffectThirdIds;
    button->NormalColor = EffectNormalColor;
    button->DisabledColor = EffectDisabledColor;
    button->HoverColor = EffectHoverColor;
    button->Gap = EffectGap;
    if (!button->CreateParts()) {
        delete button;
        return nullptr;
    }
    button->SetParent(parent);
    button->SetFontHeight(EffectFontHeight);
    button->SetVisible(false);
    button->SetEnabled(true);
    // Each effect sits EffectsStep pixels below the one before it, at the same fixed left.
    button->SetTop(PageZepLogo_EffectTop(effect));
    button->SetLeft(PageZepLogo_EffectLeft);
    button->SetOnClick(onClick);
    return button;
}

int PageZepLogo_ShowColor(ButtonGroup& swatches, int color, int shown)
{
    for (int k = 0; k < swatches.Count; ++k) {
        // Selected first: the disabled look reads it.
        SwatchAt(swatches, k)->Selected = k == color;
        // Disabling the chosen swatch leaves it unclickable while the others stay clickable.
        swatches.Controls[k]->SetEnabled(k != color);
    }
    // Selected keeps the colour even out of range; the check only decides the picture. With 12
    // swatches, colour 12 returns shown.
    swatches.Selected = color;
    if (color < 0 || color >= swatches.Count)
        return shown;
    return SwatchAt(swatches, color)->PreviewImage;
}

void PageZepLogo_DimSwatches(ButtonGroup& swatches)
{
    for (int k = 0; k < swatches.Count; ++k) {
        // Selected is cleared before disabling, so each disabled swatch paints in its shade.
        SwatchAt(swatches, k)->Selected = false;
        swatches.Controls[k]->SetEnabled(false);
    }
    swatches.Selected = -1;
}

LogoPageState* PageZepLogo_State()
{
    return State;
}

bool PageZepLogo_CreateOnce(clPageZepLogo* page, TWinControl* form)
{
    // Calls after a success return true without rebuilding.
    if (State)
        return true;
    State = new (std::nothrow) LogoPageState();
    if (!State)
        return false;
    Buttons_ResetGroup(State->EffectButtons);
    Buttons_ResetGroup(State->ColorButtons);
    if (CreateControls(page, form))
        return true;
    // What was made stays with its owner, the form.
    delete State;
    State = nullptr;
    return false;
}

void PageZepLogo_Show()
{
    SetVisible(true);
    // Refresh runs after the controls are made visible, so the page opens on the current
    // terminal's values.
    PageZepLogo_Refresh();
}

void PageZepLogo_Hide()
{
    SetVisible(false);
}

void PageZepLogo_UpdateTexts()
{
    if (!State)
        return;
    // The page's parent is the main form, whose font follows the language.
    const TFont* font = State->EffectLabel->GetParent()->GetFont();
    State->EffectLabel->GetFont()->SetCharset(font->GetCharset());
    State->EffectLabel->GetFont()->SetName(font->GetName());
    State->EffectLabel->SetText(MessageText(EffectLabelText));
    for (int i = 0; i < PageZepLogo_EffectCount; ++i) {
        TclCaptionCheckButton* button = EffectAt(i);
        button->SetFontCharset(font->GetCharset());
        button->SetFontName(font->GetName());
        button->SetCaption(MessageText(EffectTexts[i]));
    }
}

void PageZepLogo_Activate()
{
    if (clCustomPageList* pages = MainUi_Pages())
        pages->SetActivePage(PageZepLogo);
}

void PageZepLogo_RefreshTerminal()
{
    PageZepLogo_Refresh();
}

clLedStripController* PageZepLogo_Terminal()
{
    // The global CurrentTerminal is returned each time; no copy is kept here.
    return CurrentTerminal;
}

void PageZepLogo_Refresh()
{
    if (!State)
        return;
    clLedStripController* terminal = PageZepLogo_Terminal();
    if (terminal) {
        State->EffectLabel->GetFont()->SetColor(EffectLabelColor);
        // The buttons are enabled before the effect is checked, so the terminal's effect appears
        // in its enabled look.
        Buttons_SetEnabled(State->EffectButtons, true);
        PageZepLogo_SetEffect(terminal->Settings.LogoEffect);
        PageZepLogo_ShowPreview();
        return;
    }
    State->EffectLabel->GetFont()->SetColor(EffectLabelDimColor);
    // Trace: -1 unchecks every effect, EffectShowsColor(-1) is false, so the swatches are dimmed
    // and the preview shows the Off picture.
    PageZepLogo_SetEffect(-1);
    PageZepLogo_ShowPreview();
    // The effect buttons are disabled last, after every one has been unchecked.
    Buttons_SetEnabled(State->EffectButtons, false);
}

void PageZepLogo_SetEffect(int effect)
{
    // An effect of -1 or out of range unchecks every button, but Selected stores the value as
    // given.
    for (int i = 0; i < PageZepLogo_EffectCount; ++i)
        EffectAt(i)->SetChecked(i == effect);
    State->EffectButtons.Selected = effect;
}

void PageZepLogo_ShowPreview()
{
    // The group's choice is read rather than the terminal, so this also works with no terminal.
    const int effect = State->EffectButtons.Selected;
    if (!PageZepLogo_EffectShowsColor(effect)) {
        PageZepLogo_DimSwatches(State->ColorButtons);
        // Both Off and no effect (-1) load the Off picture.
        ShowPicture(effect == LogoEffect_ColorCycle ? PageZepLogo_PreviewCycle : PageZepLogo_PreviewOff);
        return;
    }
    // A colour is applied only with a terminal; with none, the swatches keep their current state.
    if (clLedStripController* terminal = PageZepLogo_Terminal())
        PageZepLogo_SetColor(terminal->Settings.LogoColor);
}

void PageZepLogo_SetColor(int color)
{
    // A colour outside the palette keeps the picture shown.
    const int picture = PageZepLogo_ShowColor(State->ColorButtons, color, -1);
    if (picture != -1)
        ShowPicture(picture);
}

void PageZepLogo_OnEffectClick(TObject* sender)
{
    // Stays -1 when BeginClickEdit returns null, in which case it is not used.
    int effect = -1;
    clLedStripController* terminal = BeginClickEdit(sender, &LogoPageState::EffectButtons, effect);
    if (!terminal)
        return;
    IrelTerminal_SetLogoEffect(terminal, effect);
    // From the record again: a click on the checked effect unchecked it.
    PageZepLogo_SetEffect(terminal->Settings.LogoEffect);
    PageZepLogo_ShowPreview();
}

void PageZepLogo_OnColorClick(TObject* sender)
{
    int color = -1;
    clLedStripController* terminal = BeginClickEdit(sender, &LogoPageState::ColorButtons, color);
    if (!terminal)
        return;
    IrelTerminal_SetLogoColor(terminal, color);
    // ShowPreview reads the colour back from the terminal's record rather than using the clicked
    // index.
    PageZepLogo_ShowPreview();
}
