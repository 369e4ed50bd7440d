// What the editor needs of the plug-in it shows, whatever the plug-in format:
// the parameters (by the parameter table's index) with their texts and edit
// gestures, the program table with its selection and names, the memory
// slots, and the meter. The VST effect implements it; so do the LV2 UI,
// over its ports, and any later format.
#pragma once

#include "presets/cprogram.h"

#include <span>

class ProgramNameView;

class EditorController {
public:
    enum class MemorySlot { a, b };

    // The stored normalised value, 0 for an index outside the table.
    virtual float parameterValue(int index) = 0;
    // The display text into text (at least 24 bytes).
    virtual void parameterText(int index, char* text) = 0;
    // A control moved: the value is stored, applied and reported to the host.
    virtual void changeParameter(int index, float value) = 0;
    // A drag starts or ends on the control of this parameter.
    virtual void beginParameterGesture(int index) = 0;
    virtual void endParameterGesture(int index) = 0;

    // The programs: all 33, program 0 the working program; empty without a
    // table. The editor reads and writes names and files through it.
    virtual std::span<CProgram> programTable() = 0;
    // The program selected in the preset bar.
    virtual int selectedProgram() = 0;
    // Makes a program the active one (its values reach the sound).
    virtual void chooseProgram(int index) = 0;
    // The user renamed the selected program (the name is at most 24 characters).
    virtual void renameSelectedProgram(const char* name) = 0;
    // Where program names that reach the plug-in from elsewhere are shown;
    // detaching clears it only if it still is `view`.
    virtual void attachProgramNameView(ProgramNameView* view) = 0;
    virtual void detachProgramNameView(const ProgramNameView* view) = 0;

    virtual void storeMemorySlot(MemorySlot slot) = 0;
    virtual void recallMemorySlot(MemorySlot slot) = 0;

    // The compressor's smoothed gain, 1.0 for no reduction.
    virtual double meterGain() = 0;

protected:
    ~EditorController() = default;
};
