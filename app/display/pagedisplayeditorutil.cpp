/*
 * Builds and runs the Display page's strip buttons and header editor. PageDisplay_BindStrips must
 * come first: it copies the context (form, page, button and editor storage, and the
 * current-terminal getter) that every other function reaches. Creation makes every control hidden.
 * Placing then sets the strip buttons around the selection rectangle and loads each button's
 * header from the terminal's settings. Selecting a strip fills the editor's label, LED count and
 * LED checks from that header. Each edit calls MainUi_BeginEdit, changes the terminal's
 * HeaderSettings in place, and relights the terminal's test pattern.
 */
#include "pagedisplayeditorutil.h"

#include "bcimageutil.h"
#include "checkbuttons.h"
#include "clpagedisplay.h"
#include "forms.h"
#include "frameverifydirectionutil.h"
#include "imagebuttons.h"
#include "irelterminallist.h"
#include "irelterminalsettings.h"
#include "labelcontrol.h"
#include "ledstripcontroller.h"
#include "ledstriputil.h"
#include "listbox.h"
#include "maincomponentutil.h"
#include "mainwindowcalls.h"
#include "pagedisplaystripsutil.h"
#include "pagedisplayutil.h"
#include "strutil.h"
#include "tclintedit.h"
#include "tclstripbutton.h"
#include "winmsglistutil.h"

#include <new>

namespace {

constexpr int32_t MsgLedNum = 20053;
constexpr int32_t MsgHeader = 20054;
constexpr int32_t MsgSelectAll = 20057;
constexpr int32_t MsgReverse = 20058;

constexpr int StripPictures = 21549;
constexpr TColor StripCaptionColor = 0xCECECE;
constexpr TColor StripDisabledColor = 0x303030;
constexpr int StripFontHeight = -13;

constexpr int ListWidth = 94;
constexpr int ListHeight = 120;
constexpr int ListRowHeight = 30;
constexpr int ListTextLeft = 8;
constexpr int ListRowNormal = 21557;
constexpr int ListRowHover = 21558;
constexpr int ListRowSelected = 21559;
constexpr TColor ListTextColor = 0xCECECE;
constexpr TColor ListBorderColor = 0x3D3D3D;
constexpr int ListThumbFirst = 21460;
constexpr int ListScrollBarWidth = 3;
constexpr int ListFontHeight = -13;

constexpr int LabelFontHeight = -13;
constexpr int HeaderLabelLeft = 32;
constexpr int HeaderLabelTop = 476;
constexpr TColor HeaderLabelColor = clWhite;
constexpr int LedNumLabelLeft = 154;
constexpr int LedNumLabelTop = 476;
constexpr TColor LedNumLabelColor = 0xCECECE;
constexpr int CountFrameImage = 21560;
constexpr int CountFrameTop = 471;
constexpr int CountFrameGap = 8;
constexpr int CountEditWidth = 36;
constexpr int CountEditHeight = 16;
constexpr int CountEditTop = 473;
constexpr int CountEditInset = 4;
constexpr int CountEditFontHeight = -14;
constexpr TColor CountEditTextColor = 0xCECECE;
constexpr TColor CountEditColor = clBlack;
constexpr int MapButtonSize = 20;
constexpr int SelectAllBase = 21564;
constexpr int SelectAllLeft = 732;
constexpr int ReverseBase = 21568;
constexpr int ReverseLeft = 773;
constexpr int MapButtonTop = 495;
constexpr int MapFrameImage = 21572;
constexpr int MapFrameLeft = 104;
constexpr int MapFrameTop = 524;
constexpr int LedOnImage = 21576;
constexpr int LedOffImage = 21573;

// Strips() and Editor() dereference this context's pointers directly, so binding must come before
// any other call here.
DisplayStripsContext Context;

DisplayStripButtons& Strips()
{
    return *Context.Strips;
}
DisplayHeaderEditor& Editor()
{
    return *Context.Editor;
}

// Null when no getter is bound or the getter gives none; callers treat null as having no terminal
// to edit.
clLedStripController* Terminal()
{
    return Context.Terminal ? Context.Terminal() : nullptr;
}

// A missing message text becomes an empty string.
std::wstring MessageText(int32_t id)
{
    const wchar_t* text = WinMsgList_GetText(id);
    return text ? text : L"";
}

// Header indices are 0-based but shown 1-based: header 0 is formatted with 1. The result is empty
// when the MsgHeader text is missing.
std::wstring HeaderText(int header)
{
    const wchar_t* format = WinMsgList_GetText(MsgHeader);
    return format ? SysUtil_FormatTextW(format, header + 1) : std::wstring();
}

// Every text of the page follows the main form's character set and face.
template <typename Control> void TakeFormFont(Control* control)
{
    const TFont* font = Context.Form->GetFont();
    control->SetFontCharset(font->GetCharset());
    control->SetFontName(font->GetName());
}

// A label keeps its font in GetFont(), so it takes the form's charset and name there instead of
// through SetFont calls.
void TakeFormFont(TLabel* label)
{
    const TFont* font = Context.Form->GetFont();
    label->GetFont()->SetCharset(font->GetCharset());
    label->GetFont()->SetName(font->GetName());
}

TclStripButton* NewStripButton(int strip)
{
    // The lambda sets the caption colour for each state; hover and pressed use the same colour as
    // normal.
    auto* button
        = MainComponent_NewPngButton<TclStripButton>(Context.Form, StripPictures, [](TclStripButton* b) {
              b->NormalColor = StripCaptionColor;
              b->DisabledColor = StripDisabledColor;
              b->HoverColor = StripCaptionColor;
              b->PressedColor = StripCaptionColor;
          });
    if (!button)
        return nullptr;
    button->SetFontHeight(StripFontHeight);
    button->SetEnabled(true);
    button->SetVisible(false);
    button->SetWidth(PageDisplay_StripWidth);
    button->SetHeight(PageDisplay_StripHeight);
    // Each strip has a fixed top; its left is set only when the strips are placed on the
    // selection.
    button->SetTop(PageDisplay_StripTops[strip]);
    // Both events go to the bound page, whose handlers call back into this unit.
    button->OnDropDown = MakeEvent<&clPageDisplay::OnStripDropDown>(Context.Page);
    button->SetOnClick(MakeEvent<&clPageDisplay::OnStripButtonClick>(Context.Page));
    return button;
}

TclListBox* NewHeaderList()
{
    auto* list = new (std::nothrow) TclListBox(Context.Form);
    if (!list)
        return nullptr;
    list->RowHeight = ListRowHeight;
    list->TextLeft = ListTextLeft;
    // One picture per row state; the first and third states share the normal picture.
    const int rowIds[4] = { ListRowNormal, ListRowHover, ListRowNormal, ListRowSelected };
    for (int i = 0; i < 4; ++i)
        list->RowImageIds[i] = rowIds[i];
    for (TColor& color : list->RowTextColors)
        color = ListTextColor;
    list->ShowBorder = true;
    list->BorderColor = ListBorderColor;
    // Six consecutive thumb pictures, starting at ListThumbFirst.
    for (int i = 0; i < 6; ++i)
        list->ThumbImageIds[i] = ListThumbFirst + i;
    list->ScrollBarWidth = ListScrollBarWidth;
    if (!list->CreateParts()) {
        delete list;
        return nullptr;
    }
    list->SetParent(Context.Form);
    list->SetColor(clBlack);
    list->SetVisible(false);
    list->SetWidth(ListWidth);
    list->SetHeight(ListHeight);
    // There is one row per header, so a row index is a header index: the drop-down and the swap
    // use it that way.
    for (int header = 0; header < IrelTerminal_HeaderCount; ++header) {
        const int row = list->AddItem();
        if (row < 0)
            return nullptr; // the form owns the list and frees it
        list->SetItemFontHeight(row, ListFontHeight);
        list->SetItemText(row, HeaderText(header));
    }
    list->OnChange = MakeEvent<&clPageDisplay::OnHeaderListSelect>(Context.Page);
    return list;
}

TLabel* NewLabel(int left, int top, TColor color)
{
    auto* label = new (std::nothrow) TLabel(Context.Form);
    if (!label)
        return nullptr;
    label->SetParent(Context.Form);
    label->SetTransparent(true);
    label->SetAutoSize(true);
    label->GetFont()->SetColor(color);
    label->GetFont()->SetHeight(LabelFontHeight);
    label->SetVisible(false);
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

TclIntEdit* NewCountEdit()
{
    auto* edit = new (std::nothrow) TclIntEdit(Context.Form);
    if (!edit)
        return nullptr;
    edit->SetParent(Context.Form);
    edit->SetDoubleBuffered(true);
    edit->SetParentFont(false);
    edit->GetFont()->SetName(L"Arial");
    edit->GetFont()->SetCharset(DEFAULT_CHARSET);
    edit->GetFont()->SetHeight(CountEditFontHeight);
    edit->GetFont()->SetColor(CountEditTextColor);
    edit->SetColor(CountEditColor);
    edit->SetBorderStyle(bsNone);
    // The count edit accepts values from 0 to IrelTerminal_MaxLedCount.
    edit->SetMaxValue(IrelTerminal_MaxLedCount);
    edit->SetMinValue(0);
    edit->SetVisible(false);
    edit->SetBounds(0, CountEditTop, CountEditWidth, CountEditHeight);
    return edit;
}

TclImageButton* NewMapButton(int base, int left, const TNotifyEvent& onClick)
{
    TclImageButton* button = MainComponent_NewImageButton(Context.Form, base);
    if (!button)
        return nullptr;
    button->SetEnabled(true);
    button->SetVisible(false);
    button->SetWidth(MapButtonSize);
    button->SetHeight(MapButtonSize);
    button->SetTop(MapButtonTop);
    button->SetLeft(left);
    // An unset event leaves the button without a click handler.
    if (onClick.IsSet())
        button->SetOnClick(onClick);
    return button;
}

TclCheckButton* NewLedCheck(int led)
{
    auto* check = new (std::nothrow) TclCheckButton(Context.Form);
    if (!check)
        return nullptr;
    check->ImageKind = kBcImagePng;
    // Every state of a checked LED shows the on picture and every state of an unchecked one the
    // off picture, so hovering changes nothing.
    check->CheckedIds = { LedOnImage, LedOnImage, LedOnImage };
    check->ThirdIds = { LedOnImage, LedOnImage, LedOnImage };
    check->UncheckedIds = { LedOffImage, LedOffImage, LedOffImage };
    if (!check->CreateParts()) {
        delete check;
        return nullptr;
    }
    check->SetParent(Context.Form);
    check->SetEnabled(true);
    check->SetVisible(false);
    // Each LED check has a fixed position from PageDisplay_LedCheckPos.
    const POINT at = PageDisplay_LedCheckPos(led);
    check->SetTop(at.y);
    check->SetLeft(at.x);
    check->SetOnClick(MakeEvent<&clPageDisplay::OnLedCheckClick>(Context.Page));
    return check;
}

// The frame and the edit stand right of the label, whose width follows its text.
void PlaceCountEdit()
{
    DisplayHeaderEditor& e = Editor();
    // A label at 154 that is 60 wide puts the frame at 222 and the edit at 226. This must run
    // again whenever the label's caption changes.
    const int frameLeft = e.LedNumLabel->GetLeft() + e.LedNumLabel->GetWidth() + CountFrameGap;
    e.LedCountFrame->SetLeft(frameLeft);
    e.LedCountEdit->SetLeft(frameLeft + CountEditInset);
}

bool CreateEditorLabels()
{
    DisplayHeaderEditor& e = Editor();
    e.HeaderLabel = NewLabel(HeaderLabelLeft, HeaderLabelTop, HeaderLabelColor);
    e.LedNumLabel = NewLabel(LedNumLabelLeft, LedNumLabelTop, LedNumLabelColor);
    e.LedCountFrame = MainComponent_NewHiddenImage(Context.Form, CountFrameImage);
    e.LedCountEdit = NewCountEdit();
    // All four are made before the check; on failure, those that were made stay with the form that
    // owns them.
    if (!e.HeaderLabel || !e.LedNumLabel || !e.LedCountFrame || !e.LedCountEdit)
        return false;
    e.LedNumLabel->SetCaption(MessageText(MsgLedNum));
    e.LedCountFrame->SetTop(CountFrameTop);
    PlaceCountEdit();
    return true;
}

bool CreateEditorButtons()
{
    DisplayHeaderEditor& e = Editor();
    e.SelectAllButton = NewMapButton(
        SelectAllBase, SelectAllLeft, MakeEvent<&clPageDisplay::OnSelectAllClick>(Context.Page));
    e.ReverseButton
        = NewMapButton(ReverseBase, ReverseLeft, MakeEvent<&clPageDisplay::OnReverseClick>(Context.Page));
    e.LedMapFrame = MainComponent_NewHiddenImage(Context.Form, MapFrameImage);
    if (!e.SelectAllButton || !e.ReverseButton || !e.LedMapFrame)
        return false;
    e.SelectAllButton->SetCaption(MessageText(MsgSelectAll));
    e.ReverseButton->SetCaption(MessageText(MsgReverse));
    e.LedMapFrame->SetLeft(MapFrameLeft);
    e.LedMapFrame->SetTop(MapFrameTop);
    return true;
}

TclStripButton* SelectedButton()
{
    // Null when no strip is selected (-1).
    return PageDisplay_StripButton(Strips().StripButtons.Selected);
}

void SetHeaderCaption(TclStripButton* button)
{
    TakeFormFont(button);
    button->SetCaption(HeaderText(button->Header));
}

// Each button shows the header its edge holds in the record.
void TakeHeadersFromRecord(const TerminalSettings& settings)
{
    for (int strip = 0; strip < PageDisplay_StripCount; ++strip) {
        TclStripButton* button = PageDisplay_StripButton(strip);
        button->Header = PageDisplay_EdgeHeader(settings, strip);
        SetHeaderCaption(button);
    }
}

void SetEditorVisible(bool visible)
{
    DisplayHeaderEditor& e = Editor();
    e.HeaderLabel->SetVisible(visible);
    e.LedNumLabel->SetVisible(visible);
    e.LedCountFrame->SetVisible(visible);
    e.LedCountEdit->SetVisible(visible);
    e.SelectAllButton->SetVisible(visible);
    e.ReverseButton->SetVisible(visible);
    e.LedMapFrame->SetVisible(visible);
}

// While edit mode lasts the terminal shows the map under edit; -1 sends every
// header dark. An open direction check keeps its own pattern instead.
void ShowTestPattern(int header)
{
    if (LedStrip_Editing && !FrameVerifyDirection_ShowPatternAgain())
        IrelTerminal_ShowHeaderWhiteAll(Terminal(), header);
}

// The edge whose header the open direction check asks about, so that its
// editor comes back under the check when the buttons are placed anew (the
// page left and entered on a display change); -1 for none.
int StripUnderCheck(const TerminalSettings& settings)
{
    if (!FrameVerifyDirection_IsOpen())
        return -1;
    const HeaderSettings* header = FrameVerifyDirection_Parts().HeaderInTest;
    for (int strip = 0; strip < PageDisplay_StripCount; ++strip) {
        const int h = PageDisplay_StripButton(strip)->Header;
        // The direction check holds a pointer into the settings, so the strip is found by
        // comparing the addresses of the headers the buttons show. Header indices outside the
        // valid range are skipped.
        if (h >= 0 && h < IrelTerminal_HeaderCount && header == &settings.Headers[h])
            return strip;
    }
    return -1;
}

void ShowLedChecks(const HeaderSettings& header, int headerIndex)
{
    DisplayHeaderEditor& e = Editor();
    // Every check is hidden first, then the first LedCount are shown, capped at the number of
    // checks. The state is set for every check, hidden ones included.
    for (TclCheckButton* check : e.LedChecks)
        check->SetVisible(false);
    for (int led = 0; led < header.LedCount && led < PageDisplay_LedCheckCount; ++led)
        e.LedChecks[led]->SetVisible(true);
    for (int led = 0; led < PageDisplay_LedCheckCount; ++led)
        e.LedChecks[led]->SetChecked(IrelTerminal_LedMapTest(header, led));
    ShowTestPattern(headerIndex);
}

void HideHeaderEditor()
{
    DisplayHeaderEditor& e = Editor();
    e.HeaderLabel->SetCaption(L"");
    SetEditorVisible(false);
    for (TclCheckButton* check : e.LedChecks)
        check->SetVisible(false);
    // The count edit's handler is removed while the editor is hidden, so no value change can reach
    // a header.
    e.LedCountEdit->SetOnValueChange(TNotifyEvent());
    ShowTestPattern(-1);
}

int LedOfCheck(const TObject* sender)
{
    // Finds the LED from the check that raised the click; any other sender gives -1.
    for (int led = 0; led < PageDisplay_LedCheckCount; ++led) {
        if (Editor().LedChecks[led] == sender)
            return led;
    }
    return -1;
}

} // namespace

void PageDisplay_BindStrips(const DisplayStripsContext& context)
{
    // The context is copied, so the objects its pointers name must outlive every later call.
    Context = context;
}

TclStripButton* PageDisplay_StripButton(int strip)
{
    const ButtonGroup& group = Strips().StripButtons;
    if (strip < 0 || strip >= group.Count)
        return nullptr;
    // Null for any index outside 0..Count-1, which includes -1 for no selection.
    return static_cast<TclStripButton*>(group.Controls[strip]);
}

int PageDisplay_SelectedStrip()
{
    return Strips().StripButtons.Selected;
}

HeaderSettings* PageDisplay_EditedHeader()
{
    clLedStripController* terminal = Terminal();
    TclStripButton* button = SelectedButton();
    if (!terminal || !button)
        return nullptr;
    // Points into the terminal's live settings, so edits through it change the terminal's record
    // directly.
    return &terminal->Settings.Headers[button->Header];
}

bool PageDisplay_CreateStrips()
{
    DisplayStripButtons& s = Strips();
    if (!Buttons_InitGroup(s.StripButtons, PageDisplay_StripCount))
        return false;
    // No strip starts selected.
    s.StripButtons.Selected = -1;
    for (int strip = 0; strip < PageDisplay_StripCount; ++strip) {
        TclStripButton* button = NewStripButton(strip);
        if (!button)
            return false;
        s.StripButtons.Controls[strip] = button;
    }
    s.HeaderList = NewHeaderList();
    return s.HeaderList != nullptr;
}

bool PageDisplay_CreateHeaderEditor()
{
    // The labels and count frame come first, then the buttons, then the LED checks. The first
    // failure ends creation with false.
    if (!CreateEditorLabels() || !CreateEditorButtons())
        return false;
    for (int led = 0; led < PageDisplay_LedCheckCount; ++led) {
        Editor().LedChecks[led] = NewLedCheck(led);
        if (!Editor().LedChecks[led])
            return false;
    }
    return true;
}

void PageDisplay_PlaceStripsOn(const RECT* selection)
{
    DisplayStripButtons& s = Strips();
    // Any open header list closes first, whatever follows.
    s.HeaderList->SetVisible(false);
    clLedStripController* terminal = Terminal();
    // Without a selection rectangle or a terminal, every strip hides, and selecting -1 clears the
    // editor.
    if (!selection || !terminal) {
        Buttons_SetVisible(s.StripButtons, false);
        PageDisplay_SelectStrip(-1);
        return;
    }
    // Headers load from the record before placing, so each caption matches its edge.
    TakeHeadersFromRecord(terminal->Settings);
    int lefts[PageDisplay_StripCount] = {};
    PageDisplay_StripLefts(*selection, PageDisplay_StripWidth, lefts);
    for (int strip = 0; strip < PageDisplay_StripCount; ++strip)
        PageDisplay_StripButton(strip)->SetLeft(lefts[strip]);
    Buttons_SetVisible(s.StripButtons, true);
    // The selection returns to the strip under an open direction check, or else to none, which
    // hides the editor.
    PageDisplay_SelectStrip(StripUnderCheck(terminal->Settings));
}

void PageDisplay_PlaceStrips()
{
    RECT selection = {};
    // When no rectangle is found, PlaceStripsOn gets null and hides the strips.
    PageDisplay_PlaceStripsOn(PageDisplay_SelectionRect(selection) ? &selection : nullptr);
}

void PageDisplay_SelectStrip(int strip)
{
    ButtonGroup& group = Strips().StripButtons;
    // The index is stored before ShowHeaderEditor reads it through SelectedButton.
    group.Selected = strip;
    // Every button is unhighlighted, then only the chosen one lights; -1 leaves them all off.
    for (int i = 0; i < group.Count; ++i)
        PageDisplay_StripButton(i)->SetHighlighted(false);
    if (TclStripButton* button = PageDisplay_StripButton(strip))
        button->SetHighlighted(true);
    PageDisplay_ShowHeaderEditor();
}

void PageDisplay_ShowHeaderEditor()
{
    HeaderSettings* header = PageDisplay_EditedHeader();
    // With no terminal or no selected strip, the editor hides and the test pattern goes dark.
    if (!header) {
        HideHeaderEditor();
        return;
    }
    DisplayHeaderEditor& e = Editor();
    const int headerIndex = SelectedButton()->Header;
    TakeFormFont(e.HeaderLabel);
    e.HeaderLabel->SetCaption(HeaderText(headerIndex));
    SetEditorVisible(true);
    // The count is set without its change handler, which would reset the header.
    e.LedCountEdit->SetOnValueChange(TNotifyEvent());
    e.LedCountEdit->SetValue(header->LedCount);
    e.LedCountEdit->SetOnValueChange(MakeEvent<&clPageDisplay::OnLedCountChange>(Context.Page));
    ShowLedChecks(*header, headerIndex);
}

void PageDisplay_RelightEditedHeader()
{
    // Does nothing before the strips are bound, since the context starts with null pointers.
    if (!Context.Strips)
        return;
    TclStripButton* button = SelectedButton();
    // Lights the selected header, or sends every header dark when there is no edited header.
    ShowTestPattern(button && PageDisplay_EditedHeader() ? button->Header : -1);
}

void PageDisplay_SwapHeader()
{
    clLedStripController* terminal = Terminal();
    TclStripButton* button = SelectedButton();
    if (!terminal || !button)
        return;
    button->CloseDropDown();
    const int strip = PageDisplay_SelectedStrip();
    // The list row is a header index. A negative partner leaves the record and the editor
    // unchanged.
    const int partner
        = PageDisplay_SwapPartner(terminal->Settings, strip, Strips().HeaderList->GetItemIndex());
    if (partner < 0)
        return;
    MainUi_BeginEdit();
    PageDisplay_SwapEdges(terminal->Settings, strip, partner);
    // After the swap, every caption reloads from the record and the editor refills for the header
    // now on the selected strip.
    TakeHeadersFromRecord(terminal->Settings);
    PageDisplay_ShowHeaderEditor();
}

void PageDisplay_UpdateStripTexts()
{
    TclListBox* list = Strips().HeaderList;
    const TFont* font = Context.Form->GetFont();
    // Each row takes the form's current font and message text again.
    for (int row = 0; row < list->GetCount(); ++row) {
        list->SetItemFontCharset(row, font->GetCharset());
        list->SetItemFontName(row, font->GetName());
        list->SetItemText(row, HeaderText(row));
    }
    for (int strip = 0; strip < Strips().StripButtons.Count; ++strip)
        SetHeaderCaption(PageDisplay_StripButton(strip));
}

void PageDisplay_UpdateHeaderEditorTexts()
{
    DisplayHeaderEditor& e = Editor();
    TakeFormFont(e.HeaderLabel);
    if (TclStripButton* button = SelectedButton())
        e.HeaderLabel->SetCaption(HeaderText(button->Header));
    TakeFormFont(e.LedNumLabel);
    e.LedNumLabel->SetCaption(MessageText(MsgLedNum));
    // The label's width follows its new text, so the count frame and edit move with it.
    PlaceCountEdit();
    e.ReverseButton->SetCaption(MessageText(MsgReverse));
    e.SelectAllButton->SetCaption(MessageText(MsgSelectAll));
}

void PageDisplay_HideStrips()
{
    Buttons_SetVisible(Strips().StripButtons, false);
    Strips().HeaderList->SetVisible(false);
    // Selecting -1 also hides the editor and darkens the test pattern.
    PageDisplay_SelectStrip(-1);
}

void PageDisplay_CloseStripDropDowns()
{
    for (int strip = 0; strip < Strips().StripButtons.Count; ++strip)
        PageDisplay_StripButton(strip)->CloseDropDown();
}

void PageDisplay_SetLedCountEnabled(bool enabled)
{
    Editor().LedCountEdit->SetEnabled(enabled);
}

void PageDisplay_StripClicked(TObject* sender)
{
    // Clicks from anything other than a strip button are ignored.
    const int strip = Buttons_IndexOf(sender, Strips().StripButtons);
    if (strip < 0)
        return;
    MainUi_BeginEdit();
    PageDisplay_SelectStrip(strip);
}

void PageDisplay_StripDropDownChanged(TObject* sender)
{
    if (Buttons_IndexOf(sender, Strips().StripButtons) < 0)
        return;
    auto* button = static_cast<TclStripButton*>(sender);
    TclListBox* list = Strips().HeaderList;
    // A closing drop-down hides the list. An opening one selects the button's header in the list
    // and places the list directly under the button.
    if (!button->DropDownOpen) {
        list->SetVisible(false);
        return;
    }
    list->SetItemIndex(button->Header);
    list->SetTop(button->GetTop() + button->GetHeight());
    list->SetLeft(button->GetLeft());
    list->SetVisible(true);
    // Brought to the front so the list draws over the controls around it.
    list->BringPartsToFront();
}

void PageDisplay_SelectAllLeds()
{
    HeaderSettings* header = PageDisplay_EditedHeader();
    if (!header)
        return;
    MainUi_BeginEdit();
    PageDisplay_ToggleAllLeds(*header);
    // The checks refresh from the header after the toggle, which also relights the test pattern.
    ShowLedChecks(*header, SelectedButton()->Header);
}

void PageDisplay_LedCheckClicked(TObject* sender)
{
    HeaderSettings* header = PageDisplay_EditedHeader();
    const int led = LedOfCheck(sender);
    if (!header || led < 0)
        return;
    MainUi_BeginEdit();
    // The map bit follows the check's state as read when the click arrives.
    if (Editor().LedChecks[led]->IsChecked())
        IrelTerminal_LedMapSet(*header, led);
    else
        IrelTerminal_LedMapClear(*header, led);
    ShowTestPattern(SelectedButton()->Header);
}

void PageDisplay_LedCountChanged()
{
    HeaderSettings* header = PageDisplay_EditedHeader();
    if (!header)
        return;
    MainUi_BeginEdit();
    // The header takes the edit's value; the checks then show the new count.
    PageDisplay_SetLedCount(*header, Editor().LedCountEdit->Value);
    ShowLedChecks(*header, SelectedButton()->Header);
}

void PageDisplay_CheckDirection()
{
    HeaderSettings* header = PageDisplay_EditedHeader();
    if (!header)
        return;
    MainUi_BeginEdit();
    // A strip down a side of the screen asks top or bottom; along the top or bottom, left or right.
    const int strip = PageDisplay_SelectedStrip();
    if (strip == 0 || strip == 2)
        FrameVerifyDirection_OpenVertical(header);
    else
        FrameVerifyDirection_OpenHorizontal(header);
}
