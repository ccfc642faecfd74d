#pragma once

#include "forms.h"

// The uninstaller's wizard window: a borderless form whose content the page
// list it owns builds in code.
class TFormUninstall : public TForm {
public:
    explicit TFormUninstall(TComponent* owner);

    void FormDestroy(TObject* sender);
    // Closing under the running removal would free the pages it works on.
    void FormClose(TObject* sender, TCloseAction& action);
};
