#pragma once

#include "forms.h"

// The installer's only form: borderless, white, centred on the screen. Its
// constructor builds the wizard (or runs the silent installation) through the
// page list; the application terminates when that fails.
class TFormInstall : public TForm {
public:
    explicit TFormInstall(TComponent* owner);

    void FormDestroy(TObject* sender);
    // Refuses to close while the installation runs: it runs inside the
    // Progress page's Show and pumps messages, so closing would free the
    // page list under it.
    void FormClose(TObject* sender, TCloseAction& action);
};
