#pragma once

#include "clcustompage.h"
#include "components.h"

// Runs the installation inside its Show, with the bar and Cancel.
class clPageInstallProgress : public clCustomPage {
public:
    clPageInstallProgress();
    ~clPageInstallProgress() override;

    bool Create() override;
    void Show() override;
    void Hide() override;
    void UpdateTexts() override;
};

clPageInstallProgress* PageInstallProgress();
