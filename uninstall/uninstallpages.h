#pragma once

#include "clcustompage.h"
#include "labelcontrol.h"
#include "setupstepresult.h"

#include <cstdint>

class TObject;

class clPageUninstallStart : public clCustomPage {
public:
    bool Create() override;
    void Show() override;
    void Hide() override;
    void UpdateTexts() override;
    void OnYesClick(TObject* sender);
    void OnNoClick(TObject* sender);

    TLabel* Question = nullptr;
};

class clPageUninstallProgress : public clCustomPage {
public:
    bool Create() override;
    void Show() override;
    void Hide() override;
    void UpdateTexts() override;
    void OnCancelClick(TObject* sender);
};

class clPageUninstallFinal : public clCustomPage {
public:
    bool Create() override;
    void Show() override;
    void Hide() override;
    void UpdateTexts() override;
    void OnDone(TObject* sender);
    void OnRebootNow(TObject* sender);
    void OnRebootLater(TObject* sender);

    uint8_t Restart = 0;
    // A link the completed removal refused, said on the page; 0 for none.
    SetupStepResult Refused = 0;
    TLabel* Note = nullptr;
    // Set by a successful removal until one of the final page's ways out has
    // written the batch.
    bool BatchPending = false;
};

extern clPageUninstallStart* PageUninstallStart;
extern clPageUninstallProgress* PageUninstallProgress;
extern clPageUninstallFinal* PageUninstallFinal;

// Runs the removal from the progress page and moves on to the final page,
// or back to the start page after a cancel or an error.
void PageUninstallProgress_RunUninstall();
// 0: nothing; a result with a table text shows that text, any other its system text.
void PageUninstallProgress_ShowError(SetupStepResult result);

// The restart buttons: Reboot Later at the left edge, Reboot Now at the right.
struct FinalButtonLefts {
    int Middle;
    int Right;
};
FinalButtonLefts PageUninstallFinal_ButtonLefts(int clientWidth, int rightWidth);
void PageUninstallFinal_LayoutButtons(clPageUninstallFinal* page);
void PageUninstallFinal_Show(clPageUninstallFinal* page);
// The final page closed without its buttons: the batch as Done (or, with a
// restart needed, as Reboot Later) writes it, when it is still pending.
void PageUninstallFinal_OnFormClose(clPageUninstallFinal* page);
