#pragma once

#include "tclcustomframe.h"

// The settings pop-up: language, guide, version and the two web pages. Its
// controls and behaviour live in framesettingsutil.
class TclFrameSettings : public TclCustomFrame {
public:
    explicit TclFrameSettings(TComponent* owner)
        : TclCustomFrame(owner)
    {
    }
    // The module record forgets a frame that goes with its form.
    ~TclFrameSettings() override;

    void OnCloseClick(TObject* sender);
    void OnManualClick(TObject* sender);
    void OnLanguageChange(TObject* sender);
    void OnKovaSiteClick(TObject* sender);
    void OnIrelSiteClick(TObject* sender);
    void OnBackgroundClick(TObject* sender);
};
