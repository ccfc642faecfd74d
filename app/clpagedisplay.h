#pragma once

#include "clcustompage.h"

// The Display page: the first page of the main window, shown after start-up.
class clPageDisplay : public clCustomPage {
public:
    bool Create() override;
};

// The one Display page; the page list owns it.
extern clPageDisplay* PageDisplay;
