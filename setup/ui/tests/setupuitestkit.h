#pragma once

#include "setupbuttonsutil.h"
#include "stepindicatorsutil.h"

#include "forms.h"

#include <string>

// The one wizard form of the test program, shown at a fixed place and never
// hidden, with the frame and three step indicators built as the page lists
// build them.
struct TestWizard {
    TForm* Form = nullptr;
    SetupFrame Frame = {};
    StepIndicators* Steps = nullptr;
    TImage* ProductImage = nullptr;
    bool Built = false;
};

TestWizard& SharedWizard();
// Loads the program's tables with the given system language.
bool LoadSetupTables(const char* systemCode);

// "left top right bottom", for comparing places in one assertion.
std::string BoundsText(const RECT& r);
