/*
 * Defines the Display page's global pointer, starting null, and a Create that builds the page
 * through PageDisplay_Create.
 */
#include "clpagedisplay.h"

#include "pagedisplayutil.h"

clPageDisplay* PageDisplay = nullptr;

bool clPageDisplay::Create()
{
    return PageDisplay_Create();
}
