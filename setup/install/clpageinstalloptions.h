/*
 * Declares the options page, its overridden page methods, the path label and the two check boxes
 * with their labels, and the accessor for the page last constructed.
 */
#pragma once

#include "clcustompage.h"
#include "labelcontrol.h"
#include "tclcheckbox.h"

// The installation folder (shown only) and the two shortcut options; Back.
class clPageInstallOptions : public clCustomPage {
public:
    clPageInstallOptions();
    ~clPageInstallOptions() override;

    bool Create() override;
    void Show() override;
    void Hide() override;
    void UpdateTexts() override;

    TLabel* PathLabel = nullptr;
    TclCheckBox* DesktopCheckBox = nullptr;
    TLabel* DesktopLabel = nullptr;
    TclCheckBox* AutoLaunchCheckBox = nullptr;
    TLabel* AutoLaunchLabel = nullptr;
};

// Null before any page is constructed and after the registered one is destroyed.
clPageInstallOptions* PageInstallOptions();
