#pragma once

#include "clcustompage.h"
#include "setupbuttonsutil.h"
#include "stepindicatorsutil.h"

#include "forms.h"
#include "imagecontrol.h"

#include <cstdint>

// The uninstaller's wizard: the frame, the step indicators and the pages
// Start, Progress and Final.
class clUninstallPageList : public clCustomPageList {
public:
    clUninstallPageList();
    ~clUninstallPageList() override;
    clUninstallPageList(const clUninstallPageList&) = delete;
    clUninstallPageList& operator=(const clUninstallPageList&) = delete;

    void UpdateTexts() override;
    bool SetActivePage(clCustomPage* page) override;
    virtual bool CreatePages();
    virtual bool CreateFrame();
    // Builds the wizard and shows the start page; false when the program
    // is to end (a silent run is done, or the wizard cannot be made).
    virtual bool Initialize();

    StepIndicators* Steps = nullptr;
    TImage* ProductImage = nullptr;
    SetupFrame Frame;
    // Set while the removal runs; the form refuses to close meanwhile.
    uint8_t Running = 0;
};

// The one page list of the process; null before the form makes it and after
// the form is destroyed.
extern clUninstallPageList* UninstallPageList;
