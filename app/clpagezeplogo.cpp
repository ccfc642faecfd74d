/*
 * Defines the logo page's global pointer, which starts null.
 */
#include "clpagezeplogo.h"

clPageZepLogo* PageZepLogo = nullptr;
