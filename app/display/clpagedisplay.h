#pragma once

#include "clcustompage.h"

class TObject;

// The Display page: the first page of the main window, shown after start-up.
// Its operations and handlers call the page's unit, which keeps the controls.
class clPageDisplay : public clCustomPage {
public:
    bool Create() override;
    void Show() override;
    void Hide() override;
    void Lock() override;
    void Unlock() override;
    void UpdateTexts() override;
    void Tick() override;

    void OnLedOnClick(TObject* sender);
    void OnLedOffClick(TObject* sender);
    void OnMonitorPanelClick(TObject* sender);
    void OnMonitorCheckClick(TObject* sender);
    void OnRatioButtonClick(TObject* sender);
    void OnBrightnessChange(TObject* sender);
    void OnStripButtonClick(TObject* sender);
    void OnStripDropDown(TObject* sender);
    void OnHeaderListSelect(TObject* sender);
    void OnSelectAllClick(TObject* sender);
    void OnReverseClick(TObject* sender);
    void OnLedCheckClick(TObject* sender);
    void OnLedCountChange(TObject* sender);
    void OnBackgroundClick(TObject* sender);
};

// The one Display page; the page list owns it.
extern clPageDisplay* PageDisplay;
