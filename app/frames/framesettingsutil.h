#pragma once

class TForm;
class TLabel;
class TWinControl;
class TclComboBox;
class TclFrameSettings;
class TclImageButton;
class TclImageCaptionButton;
class TclListBox;

// The settings frame's controls and behaviour. Main thread only.

// A caption that follows the language over a value in its own font.
struct SettingsRow {
    TLabel* Caption;
    TLabel* Value;
};

constexpr int FrameSettings_RowCount = 3;

struct FrameSettingsParts {
    TForm* Form;
    TclFrameSettings* Frame;
    TLabel* Title;
    TclImageButton* CloseButton;
    TclImageCaptionButton* ManualButton;
    TclComboBox* LanguageCombo;
    SettingsRow Rows[FrameSettings_RowCount]; // version, board maker's site, lighting software's page
};

// Settings of the product: the pages the two links open and the forms the
// value labels show (blanks after slashes let the wrapped label break there).
constexpr int FrameSettings_Version = 10201;
constexpr char FrameSettings_KovaSiteUrl[] = "https://www.kova.example/";
constexpr wchar_t FrameSettings_KovaSiteText[] = L"www.kova.example";
constexpr char FrameSettings_IrelSiteUrl[] = "https://www.kova.example/irelhub/";
constexpr wchar_t FrameSettings_IrelSiteText[] = L"www.kova.example/ irelhub/";

// Start step 40: the frame on the form, hidden; false when a part cannot be made.
bool FrameSettings_Create(TForm* form);
const FrameSettingsParts& FrameSettings_Parts();
void FrameSettings_ResetParts();
void FrameSettings_FrameDestroyed(const TclFrameSettings* frame);

void FrameSettings_ResetRow(SettingsRow& row);
TLabel* FrameSettings_NewCaptionLabel(TWinControl* parent);
TLabel* FrameSettings_NewValueLabel(TWinControl* parent);
bool FrameSettings_NewRow(TWinControl* parent, SettingsRow& row);
// The caption at top, the value 20 pixels lower.
void FrameSettings_SetRowTop(SettingsRow& row, int top);

bool FrameSettings_CreateDivider(TWinControl* frame);
TclImageButton* FrameSettings_NewCloseButton(TWinControl* owner);
TclImageCaptionButton* FrameSettings_NewManualButton(TWinControl* owner);
TclComboBox* FrameSettings_NewLanguageCombo(TWinControl* owner);
void FrameSettings_SetupLanguageList(TclListBox* list);
// One row per loaded table, in load order, named in its own language and font.
void FrameSettings_FillLanguageList(TclComboBox* combo);
bool FrameSettings_CreateControls();

void FrameSettings_UpdateTexts();
// The Settings button's action; the page list stays locked until Close.
void FrameSettings_Open();
void FrameSettings_Close();
bool FrameSettings_IsOpen();
void FrameSettings_CloseClicked();
void FrameSettings_ManualClicked();
void FrameSettings_CloseLanguageList();

// The chosen row's table made current; false without tables or without a chosen row.
bool FrameSettings_ApplyLanguageChoice();
// The whole window re-texted and the choice written as "Lang".
void FrameSettings_OnLanguageChange();

void FrameSettings_OpenKovaSite();
void FrameSettings_OpenIrelSite();
