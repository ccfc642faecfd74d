#pragma once

#include "tclcustomframe.h"

// The direction check: asks which half of a strip lit red and stores the
// answer as the header's Reverse flag. Its controls and behaviour live in
// frameverifydirectionutil.
class TclFrameVerifyDirection : public TclCustomFrame {
public:
    explicit TclFrameVerifyDirection(TComponent* owner)
        : TclCustomFrame(owner)
    {
    }
    // The module record forgets a frame that goes with its form.
    ~TclFrameVerifyDirection() override;

    void OnOkClick(TObject* sender);
    void OnFirstOptionClick(TObject* sender);
    void OnSecondOptionClick(TObject* sender);
};
