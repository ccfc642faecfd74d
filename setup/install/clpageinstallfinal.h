#pragma once

#include "clcustompage.h"
#include "components.h"
#include "labelcontrol.h"

#include <cstdint>

// The end of the installation: Done, or Reboot Now and Reboot Later.
class clPageInstallFinal : public clCustomPage {
public:
    clPageInstallFinal();
    ~clPageInstallFinal() override;

    bool Create() override;
    void Show() override;
    void Hide() override;
    void UpdateTexts() override;

    virtual void OnDoneClick(TObject* sender);
    virtual void OnRebootNowClick(TObject* sender);
    virtual void OnRebootLaterClick(TObject* sender);

    uint8_t Restart = 0;
    // Says what the installation refused; hidden when nothing was.
    TLabel* Note = nullptr;
};

clPageInstallFinal* PageInstallFinal();
