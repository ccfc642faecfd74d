#pragma once

#include "clcustompage.h"
#include "edits.h"

// The licence of the current language in a read-only memo; Back.
class clPageLisence : public clCustomPage {
public:
    clPageLisence();
    ~clPageLisence() override;

    bool Create() override;
    void Show() override;
    void Hide() override;
    void UpdateTexts() override;

    TMemo* Memo = nullptr;
};

clPageLisence* PageLisence();
