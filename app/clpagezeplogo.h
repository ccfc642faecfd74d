#pragma once

#include "clcustompage.h"

// The logo page: the second page of the main window.
class clPageZepLogo : public clCustomPage {
};

// The one logo page; the page list owns it.
extern clPageZepLogo* PageZepLogo;
