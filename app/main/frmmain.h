#pragma once

#include "forms.h"

// The main window: a borderless form whose content is built in code by the
// page list it owns.
class TFormMain : public TForm {
public:
    explicit TFormMain(TComponent* owner);

    // The class library's dispatch first, then the page list's.
    void Dispatch(TMessage& message) override;
    void FormDestroy(TObject* sender);
};
