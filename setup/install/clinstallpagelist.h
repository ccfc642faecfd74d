#pragma once

#include "clcustompage.h"
#include "imagecontrol.h"
#include "labelcontrol.h"
#include "setupbuttonsutil.h"
#include "stepindicatorsutil.h"

#include <string>

// The installer's wizard: builds the frame on the owner form, checks the
// system, makes the five pages and switches between them with the step
// indicators following.
class clInstallPageList : public clCustomPageList {
public:
    clInstallPageList();
    ~clInstallPageList() override;

    void UpdateTexts() override;
    bool SetActivePage(clCustomPage* page) override;

    virtual bool CheckSystem();
    virtual bool CreateFrame();
    virtual bool CreatePages();
    // False: the program must end (a silent run finished, or the wizard
    // cannot be shown; any message is shown already).
    virtual bool Initialize();

    ::StepIndicators* StepIndicators = nullptr;
    TImage* ProductImage = nullptr;
    SetupFrame Frame;
};

// The one page list of the program; null while none exists.
clInstallPageList* InstallPageList();
void InstallPageList_Set(clInstallPageList* list);
// The frame of the page list, or null.
SetupFrame* InstallPageList_Frame();
// The page list's switch to a page; false when refused or without a list.
bool InstallPageList_Switch(clCustomPage* page);
// Clears the page list's busy flag: a page moving on from inside its own Show.
void InstallPageList_ClearBusy();

// A table text; empty when the id has none.
std::wstring InstallPageList_Text(int32_t id);
// Copies the form font's charset and name onto a label.
void InstallPageList_TakeFormFont(TLabel* label);
// A frame button's text from the language table.
void InstallPageList_SetButtonText(TclBoxCaptionButton* button, int32_t id);

// Message 20012 for a system that fails the checks, empty for a supported one.
std::wstring InstallPageList_UnsupportedText(
    bool supportedWindows, bool supportedBuild, const std::wstring& versionName);
