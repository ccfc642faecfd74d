#pragma once

#include "clcustompage.h"
#include "labelcontrol.h"
#include "tclcheckbox.h"

// Welcome page: language choice, licence acceptance; Options, Install, Quit.
class clPageInstallStart : public clCustomPage {
public:
    clPageInstallStart();
    ~clPageInstallStart() override;

    bool Create() override;
    void Show() override;
    void Hide() override;
    void UpdateTexts() override;

    virtual void OnLicenseLinkClick(TObject* sender);
    virtual void OnQuitClick(TObject* sender);
    virtual void OnInstallClick(TObject* sender);

    TLabel* LanguageLabel = nullptr;
    TclCheckBox* LicenseCheckBox = nullptr;
    TLabel* LicenseLink = nullptr;
};

// The page of this unit, null while none exists.
clPageInstallStart* PageInstallStart();
