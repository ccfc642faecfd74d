#include "dxgicaptureform.h"

#include "application.h"
#include "colors.h"
#include "forms.h"

#include <new>

TForm* CaptureForm_Create()
{
    auto* form = new (std::nothrow) TForm(Application);
    if (!form)
        return nullptr;
    form->SetColor(clBlack);
    form->SetBorderStyle(bsNone);
    form->SetBorderIcons(0);
    form->SetDoubleBuffered(true);
    form->SetCtl3D(false);
    form->SetClientWidth(10);
    form->SetClientHeight(10);
    // The window is made on first use; make it now so that failure shows here.
    form->HandleNeeded();
    if (!form->HandleAllocated()) {
        delete form;
        return nullptr;
    }
    return form;
}

void CaptureForm_ShowAt(TForm* form, int left, int top, int width, int height)
{
    if (!form)
        return;
    form->SetBounds(left, top, width, height);
    form->ShowNoActivate();
}
