/*
 * Builds one wizard form for the UI tests on first use and keeps it for the whole run. The frame
 * is created first, and the step indicators and product image only if the form and frame succeed,
 * with Built reporting each stage. Loading tables frees every cached message list, then reads the
 * tables again from the program's own module.
 */
#include "setupuitestkit.h"

#include "msglangcreateutil.h"
#include "setupcomponentutil.h"
#include "uitestutil.h"
#include "winmsglistutil.h"

namespace {
constexpr int kWizardLeft = 100;
constexpr int kWizardTop = 60;

TestWizard MakeWizard()
{
    TestWizard wizard;
    wizard.Form = new TForm(nullptr);
    SetupButtons_InitFrame(&wizard.Frame);
    wizard.Built
        = SetupComponent_SetupForm(wizard.Form) && SetupComponent_CreateFrame(&wizard.Frame, wizard.Form);
    // If the form or frame fails, the wizard is returned before anything is placed or shown.
    if (!wizard.Built)
        return wizard;
    wizard.Steps = SetupComponent_CreateStepIndicators(wizard.Form, 3);
    wizard.ProductImage = SetupComponent_CreateProductImage(wizard.Form);
    wizard.Built = wizard.Steps && wizard.ProductImage;
    wizard.Form->SetLeft(kWizardLeft);
    wizard.Form->SetTop(kWizardTop);
    wizard.Form->Show();
    SetForegroundWindow(wizard.Form->GetHandle());
    Pump(100);
    return wizard;
}
} // namespace

TestWizard& SharedWizard()
{
    static TestWizard wizard = MakeWizard();
    return wizard;
}

bool LoadSetupTables(const char* systemCode)
{
    WinMsgList_FreeAll();
    return MsgLangCreate_LoadTablesFrom(GetModuleHandleA(nullptr), systemCode);
}

std::string BoundsText(const RECT& r)
{
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " "
        + std::to_string(r.bottom);
}
