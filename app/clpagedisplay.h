#pragma once

#include "clcustompage.h"

class TObject;

// The Display page: the first page of the main window, shown after start-up.
class clPageDisplay : public clCustomPage {
public:
    bool Create() override;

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
