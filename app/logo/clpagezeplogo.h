#pragma once

#include "clcustompage.h"

class TObject;

// The logo page: the second page of the main window. Its work is done by the
// functions of pagezeplogoutil; lock, unlock and tick have nothing to do.
class clPageZepLogo : public clCustomPage {
public:
    bool Create() override;
    void Show() override;
    void Hide() override;
    void UpdateTexts() override;

    void OnEffectClick(TObject* sender);
    void OnColorClick(TObject* sender);
};

// The one logo page; the page list owns it.
extern clPageZepLogo* PageZepLogo;
