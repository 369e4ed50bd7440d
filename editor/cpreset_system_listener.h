// What the preset bar's controls report to: the toolkit's value changes,
// and the file and stepping requests that the file buttons and the rocker
// make directly.
#pragma once

#include "platform/vstgui/ccontrollistener.h"

class CPresetSystemListener : public VSTGUI::CControlListener {
public:
    ~CPresetSystemListener() override = default;

    virtual void loadBank() = 0;
    virtual void saveBank() = 0;
    virtual void loadPreset() = 0;
    virtual void savePreset() = 0;
    // The next (up) or previous program.
    virtual void stepProgram(bool up) = 0;
};
