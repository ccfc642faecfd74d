/*
 * Builds and runs the settings popup frame from one set of parts held in a file-level Parts.
 * FrameSettings_Create makes those parts on a hidden frame centered on the form, and the frame is
 * then opened and closed with the main pages locked and the settings button pressed. The frame
 * holds a language combo filled from the message tables, a guide button, a close button and three
 * caption/value rows: the version and two site links. Choosing a language sets the current table,
 * refreshes the texts of every page and of this frame, and writes the choice to the setup file.
 */
#include "framesettingsutil.h"

#include "kovaframeutil.h"
#include "maincomponentutil.h"
#include "mainhelputil.h"
#include "mainwindowcalls.h"
#include "popupframeutil.h"
#include "tclframesettings.h"

#include "application.h"
#include "appsetupiniutil.h"
#include "bcimageutil.h"
#include "combobox.h"
#include "forms.h"
#include "imagebuttons.h"
#include "labelcontrol.h"
#include "msglangcreateutil.h"
#include "strutil.h"
#include "syslangutil.h"
#include "winmsglistutil.h"

#include <shellapi.h>

#include <new>

namespace {

constexpr int BackgroundPicture = 21402;

constexpr int DividerPicture = 21478;
constexpr int DividerLeft = 177;
constexpr int DividerTop = 47;

// Normal, then hover, disabled and pressed.
constexpr int CloseNormal = 21410;
constexpr int CloseLeft = 320;
constexpr int CloseTop = 4;
constexpr int CloseWidth = 32;
constexpr int CloseHeight = 18;

constexpr int ManualLeft = 28;
constexpr int ManualTop = 92;

constexpr int ComboNormal = 21466;
constexpr int ComboDisabled = 21467;
constexpr int ComboHover = 21468;
constexpr int ComboDropped = 21469;
constexpr int ComboTextIndent = 12;
constexpr TColor ComboTextColor = 0xCECECE;
constexpr int ComboMaxDropRows = 5;
constexpr TColor ComboListColor = 0x000000;
constexpr int ComboLeft = 28;
constexpr int ComboTop = 50;
constexpr int ComboWidth = 130;
constexpr int ComboHeight = 30;

constexpr int ListRowIconWidth = 12;
constexpr int ListRowHeight = 30;
constexpr int ListRowNormal = 21470;
constexpr int ListRowDisabledChosen = 21471;
constexpr int ListRowHover = 21472;
constexpr int ListRowChosen = 21473;
constexpr TColor ListTextNormal = 0xCECECE;
constexpr TColor ListTextChosen = 0xFFFFFF;
constexpr TColor ListTextDisabled = 0x303030;
constexpr TColor ListBorderColor = 0xCECECE;
constexpr int ListThumbFirst = 21460;
constexpr int ListThumbCount = 6;
constexpr int ListScrollBarWidth = 3;
constexpr int ListRowFontHeight = -13;

constexpr wchar_t RowFontName[] = L"Arial";
constexpr int RowFontHeight = -13;
constexpr TColor CaptionColor = 0xCECECE;
constexpr TColor ValueColor = 0x808080;
constexpr int ValueWidth = 145;
constexpr int ValueHeight = 80;
constexpr int CaptionLeft = 197;
constexpr int ValueLeft = 205;
constexpr int ValueBelowCaption = 20;
// Caption tops of the rows, in row order; each value sits 20 below its caption.
constexpr int RowTops[FrameSettings_RowCount] = { 50, 90, 130 };

constexpr int32_t LanguageNameText = 20001;
constexpr int32_t CloseText = 20006;
constexpr int32_t TitleText = 20022;
constexpr int32_t ManualText = 20042;
constexpr int32_t RowCaptionTexts[FrameSettings_RowCount] = { 20043, 20044, 20045 };

// Row indexes into Parts.Rows, RowTops and RowCaptionTexts.
enum { VersionRow = 0, KovaRow = 1, IrelRow = 2 };

// Empty until FrameSettings_Create runs; FrameSettings_FrameDestroyed clears it again for the
// stored frame.
FrameSettingsParts Parts = {};

void SetArialFont(TLabel* label, TColor color)
{
    label->GetFont()->SetName(RowFontName);
    label->GetFont()->SetCharset(DEFAULT_CHARSET);
    label->GetFont()->SetColor(color);
    label->GetFont()->SetHeight(RowFontHeight);
}

// The language's own name: its table's, else the system's for its code.
std::wstring LanguageName(clMsgObject* table)
{
    // An empty result makes the language list skip this table.
    if (const wchar_t* own = table->GetText(LanguageNameText))
        return own;
    return WinMsgList_GetNativeName(table->Code.Letters);
}

void OpenPage(const char* url)
{
    // Failures are not reported: the page simply does not open.
    ShellExecuteA(Application->GetHandle(), nullptr, url, nullptr, nullptr, SW_SHOW);
}

// Builds the row's labels on Parts.Frame, so the frame must already be stored; returns false when
// a label cannot be made.
bool AddRow(int index, const std::wstring& value)
{
    SettingsRow& row = Parts.Rows[index];
    if (!FrameSettings_NewRow(Parts.Frame, row))
        return false;
    FrameSettings_SetRowTop(row, RowTops[index]);
    row.Value->SetText(value);
    return true;
}

// Only the value label is clickable and shows the hand cursor.
bool AddLinkRow(int index, const wchar_t* text, const TNotifyEvent& onClick)
{
    if (!AddRow(index, text))
        return false;
    Parts.Rows[index].Value->SetCursor(crHandPoint);
    Parts.Rows[index].Value->OnClick = onClick;
    return true;
}

std::wstring VersionText()
{
    std::string version = SysUtil_FormatVersion(FrameSettings_Version);
    // Each byte of the formatted version becomes one wide character.
    return std::wstring(version.begin(), version.end());
}

} // namespace

bool FrameSettings_Create(TForm* form)
{
    // Parts is reset first so that no pointer from an earlier frame survives; the frame is stored
    // before CreateControls runs, because that function reads it from Parts.
    FrameSettings_ResetParts();
    auto* frame = PopupFrame_NewHidden<TclFrameSettings>(form);
    if (!frame)
        return false;
    Parts.Form = form;
    Parts.Frame = frame;
    if (!FrameSettings_CreateControls())
        return false;
    // Centering waits until every control exists.
    PopupFrame_CenterOnForm(frame, form);
    return true;
}

const FrameSettingsParts& FrameSettings_Parts()
{
    return Parts;
}

void FrameSettings_ResetParts()
{
    Parts = FrameSettingsParts {};
}

void FrameSettings_FrameDestroyed(const TclFrameSettings* frame)
{
    // Destroying a different frame leaves Parts alone.
    if (Parts.Frame == frame)
        FrameSettings_ResetParts();
}

void FrameSettings_ResetRow(SettingsRow& row)
{
    row = SettingsRow {};
}

TLabel* FrameSettings_NewCaptionLabel(TWinControl* parent)
{
    TLabel* label = new (std::nothrow) TLabel(parent);
    if (!label)
        return nullptr;
    // The caption sizes itself to its text, and SetRowTop reuses the width and height this gives.
    label->SetParent(parent);
    SetArialFont(label, CaptionColor);
    label->SetTransparent(true);
    label->SetAutoSize(true);
    return label;
}

TLabel* FrameSettings_NewValueLabel(TWinControl* parent)
{
    TLabel* label = new (std::nothrow) TLabel(parent);
    if (!label)
        return nullptr;
    label->SetParent(parent);
    SetArialFont(label, ValueColor);
    label->SetTransparent(true);
    // Value labels keep a fixed 145 by 80 box and wrap their text inside it.
    label->SetAutoSize(false);
    label->SetLayout(tlTop);
    label->SetAlignment(taLeftJustify);
    label->SetWordWrap(true);
    label->SetWidth(ValueWidth);
    label->SetHeight(ValueHeight);
    return label;
}

bool FrameSettings_NewRow(TWinControl* parent, SettingsRow& row)
{
    FrameSettings_ResetRow(row);
    row.Caption = FrameSettings_NewCaptionLabel(parent);
    if (!row.Caption)
        return false;
    row.Value = FrameSettings_NewValueLabel(parent);
    return row.Value != nullptr;
}

void FrameSettings_SetRowTop(SettingsRow& row, int top)
{
    // A row top of 130 puts the caption at (197, 130) and the value at (205, 150).
    if (row.Caption)
        row.Caption->SetBounds(CaptionLeft, top, row.Caption->GetWidth(), row.Caption->GetHeight());
    if (row.Value)
        row.Value->SetBounds(ValueLeft, top + ValueBelowCaption, ValueWidth, ValueHeight);
}

bool FrameSettings_CreateDivider(TWinControl* frame)
{
    TImage* divider = BcImage_CreateResourceImage(frame, DividerPicture);
    if (!divider)
        return false;
    // The size is read while the loaded picture still sets it, and is then kept fixed with
    // stretching on.
    const int width = divider->GetWidth();
    const int height = divider->GetHeight();
    divider->SetVisible(true);
    divider->SetAutoSize(false);
    divider->SetStretch(true);
    divider->SetBounds(DividerLeft, DividerTop, width, height);
    return true;
}

TclImageButton* FrameSettings_NewCloseButton(TWinControl* owner)
{
    TclImageButton* button = MainComponent_NewImageButton(owner, CloseNormal);
    if (!button)
        return nullptr;
    button->SetEnabled(true);
    button->SetWidth(CloseWidth);
    button->SetHeight(CloseHeight);
    return button;
}

TclImageCaptionButton* FrameSettings_NewManualButton(TWinControl* owner)
{
    return PopupFrame_NewWideButton(owner);
}

void FrameSettings_SetupLanguageList(TclListBox* list)
{
    if (!list)
        return;
    list->TextLeft = ListRowIconWidth;
    list->RowHeight = ListRowHeight;
    // normal, hover, disabled-chosen, chosen
    const int rowIds[4] = { ListRowNormal, ListRowHover, ListRowDisabledChosen, ListRowChosen };
    for (int i = 0; i < 4; ++i)
        list->RowImageIds[i] = rowIds[i];
    // Text colors come from three constants only: normal, chosen and disabled.
    list->RowTextColors[0] = ListTextNormal;
    list->RowTextColors[1] = ListTextChosen;
    list->RowTextColors[2] = ListTextDisabled;
    list->ShowBorder = true;
    list->BorderColor = ListBorderColor;
    // The thumb images take six consecutive ids starting at ListThumbFirst.
    for (int i = 0; i < ListThumbCount; ++i)
        list->ThumbImageIds[i] = ListThumbFirst + i;
    list->ScrollBarWidth = ListScrollBarWidth;
}

TclComboBox* FrameSettings_NewLanguageCombo(TWinControl* owner)
{
    auto* combo = new (std::nothrow) TclComboBox(owner);
    // A combo without a list box is deleted and null is returned; the same happens when its parts
    // cannot be made.
    if (!combo || !combo->ListBox) {
        delete combo;
        return nullptr;
    }
    combo->NormalImageId = ComboNormal;
    combo->DisabledImageId = ComboDisabled;
    combo->HoverImageId = ComboHover;
    combo->DroppedImageId = ComboDropped;
    combo->TextIndent = ComboTextIndent;
    combo->TextColor = ComboTextColor;
    combo->DropUp = false;
    combo->MaxDropRows = ComboMaxDropRows;
    // The list is configured before CreateParts runs, and the combo is parented before the list is
    // filled.
    FrameSettings_SetupLanguageList(combo->ListBox);
    if (!combo->CreateParts()) {
        delete combo;
        return nullptr;
    }
    combo->SetParent(owner);
    FrameSettings_FillLanguageList(combo);
    combo->ListBox->SetColor(ComboListColor);
    combo->SetWidth(ComboWidth);
    combo->SetHeight(ComboHeight);
    combo->SetEnabled(true);
    combo->UpdateText();
    return combo;
}

void FrameSettings_FillLanguageList(TclComboBox* combo)
{
    if (!combo || !combo->ListBox)
        return;
    TclListBox* list = combo->ListBox;
    list->Clear();
    clQuonObjectList* tables = WinMsgList_Tables();
    int chosen = -1;
    // Tables without a name and rows that cannot be added are skipped. Each row's item data holds
    // its table, which FrameSettings_ApplyLanguageChoice reads back.
    for (clQuonObject* o = tables ? tables->First() : nullptr; o; o = o->Next) {
        auto* table = static_cast<clMsgObject*>(o);
        const std::wstring name = LanguageName(table);
        if (name.empty())
            continue;
        const int row = list->AddItem();
        if (row < 0)
            continue;
        list->SetItemText(row, name);
        list->SetItemData(row, table);
        list->SetItemFontCharset(row, SysUtil_CharsetFromLangCode(table->Code.Letters));
        if (const wchar_t* font = MsgLangCreate_GetFontName(table->Code.Letters))
            list->SetItemFontName(row, font);
        list->SetItemFontHeight(row, ListRowFontHeight);
        if (table == WinMsgList_Current())
            chosen = row;
    }
    // The current table's row is chosen; when no row matches, the first row is chosen.
    list->SetItemIndex(chosen >= 0 ? chosen : 0);
}

bool FrameSettings_CreateControls()
{
    TclFrameSettings* frame = Parts.Frame;
    if (!frame)
        return false;
    TImage* background = KovaFrame_SetBackground(frame, BackgroundPicture);
    if (!background)
        return false;
    background->OnClick = MakeEvent<&TclFrameSettings::OnBackgroundClick>(frame);
    Parts.Title = KovaFrame_AddTitle(frame);
    if (!Parts.Title || !FrameSettings_CreateDivider(frame))
        return false;

    Parts.CloseButton = FrameSettings_NewCloseButton(frame);
    if (!Parts.CloseButton)
        return false;
    Parts.CloseButton->SetTop(CloseTop);
    Parts.CloseButton->SetLeft(CloseLeft);
    Parts.CloseButton->SetOnClick(MakeEvent<&TclFrameSettings::OnCloseClick>(frame));

    Parts.ManualButton = FrameSettings_NewManualButton(frame);
    if (!Parts.ManualButton)
        return false;
    Parts.ManualButton->SetTop(ManualTop);
    Parts.ManualButton->SetLeft(ManualLeft);
    Parts.ManualButton->SetOnClick(MakeEvent<&TclFrameSettings::OnManualClick>(frame));

    Parts.LanguageCombo = FrameSettings_NewLanguageCombo(frame);
    if (!Parts.LanguageCombo)
        return false;
    Parts.LanguageCombo->SetTop(ComboTop);
    Parts.LanguageCombo->SetLeft(ComboLeft);

    // Rows are added in row order, and && stops at the first failure so the function returns
    // false.
    return AddRow(VersionRow, VersionText())
        && AddLinkRow(
            KovaRow, FrameSettings_KovaSiteText, MakeEvent<&TclFrameSettings::OnKovaSiteClick>(frame))
        && AddLinkRow(
            IrelRow, FrameSettings_IrelSiteText, MakeEvent<&TclFrameSettings::OnIrelSiteClick>(frame));
}

void FrameSettings_UpdateTexts()
{
    if (!Parts.Frame)
        return;
    // Texts are looked up through Parts.Form, and nothing happens while no frame exists.
    PopupFrame_SetLabelText(Parts.Title, Parts.Form, TitleText);
    PopupFrame_SetButtonText(Parts.CloseButton, Parts.Form, CloseText);
    PopupFrame_SetButtonText(Parts.ManualButton, Parts.Form, ManualText);
    for (int i = 0; i < FrameSettings_RowCount; ++i) {
        PopupFrame_SetLabelText(Parts.Rows[i].Caption, Parts.Form, RowCaptionTexts[i]);
        // Captions size themselves to their text, so a new language can change their size; each
        // row is therefore placed again.
        FrameSettings_SetRowTop(Parts.Rows[i], RowTops[i]);
    }
}

void FrameSettings_Open()
{
    // Opening twice, or opening with no frame, does nothing.
    if (!Parts.Frame || FrameSettings_IsOpen())
        return;
    PopupFrame_LockPages();
    FormMain_SetSettingsPressed(true);
    FrameSettings_UpdateTexts();
    FrameSettings_CloseLanguageList();
    // The language handler is attached only while the frame is open, after the list has been
    // closed and the texts refreshed.
    Parts.LanguageCombo->OnChange = MakeEvent<&TclFrameSettings::OnLanguageChange>(Parts.Frame);
    Parts.Frame->Show();
    Parts.Frame->BringToFront();
}

void FrameSettings_Close()
{
    if (!FrameSettings_IsOpen())
        return;
    // The handler is cleared first, so no language change is applied while the frame is closed.
    Parts.LanguageCombo->OnChange = TNotifyEvent();
    FrameSettings_CloseLanguageList();
    Parts.Frame->Hide();
    PopupFrame_UnlockPages();
    FormMain_SetSettingsPressed(false);
}

bool FrameSettings_IsOpen()
{
    // Open means the frame exists and is visible.
    return Parts.Frame && Parts.Frame->GetVisible();
}

void FrameSettings_CloseClicked()
{
    FrameSettings_Close();
}
void FrameSettings_ManualClicked()
{
    MainHelp_OpenGuide();
}

void FrameSettings_CloseLanguageList()
{
    if (Parts.LanguageCombo)
        Parts.LanguageCombo->CloseUp();
}

bool FrameSettings_ApplyLanguageChoice()
{
    clQuonObjectList* tables = WinMsgList_Tables();
    // Returns false when no table is listed, no combo exists, or the chosen row holds no table.
    if (!tables || !tables->First() || !Parts.LanguageCombo)
        return false;
    TclListBox* list = Parts.LanguageCombo->ListBox;
    clMsgObject* table = list->GetItemData(list->GetItemIndex());
    if (!table)
        return false;
    WinMsgList_SetCurrent(table);
    return true;
}

void FrameSettings_OnLanguageChange()
{
    // Nothing else runs unless a table was applied. The page list, when there is one, updates
    // before this frame does, and the choice is written last.
    if (!FrameSettings_ApplyLanguageChoice())
        return;
    if (clCustomPageList* pages = MainUi_Pages())
        pages->UpdateTexts();
    FrameSettings_UpdateTexts();
    AppSetupIni_WriteLang();
}

void FrameSettings_OpenKovaSite()
{
    OpenPage(FrameSettings_KovaSiteUrl);
}
void FrameSettings_OpenIrelSite()
{
    OpenPage(FrameSettings_IrelSiteUrl);
}
