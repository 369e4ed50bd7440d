// The program layer between our VST base and the effect: 33 programs, of
// which program 0 is the working program and the only one the host sees.
// Every parameter change is written through into the program selected in the
// preset bar and into program 0.
#pragma once

#include "platform/vst/audioeffectx.h"
#include "presets/cprogram.h"
#include "presets/parameter_table.h"

#include <atomic>
#include <memory>

class ProgramNameView;

class CPresetSystemEffect : public AudioEffectX {
public:
    static constexpr int kNumPrograms = 33;

    explicit CPresetSystemEffect(audioMasterCallback audioMaster);
    ~CPresetSystemEffect() override;

    // Host-facing
    void setParameter(VstInt32 index, float value) override;
    VstInt32 getProgram() override { return 0; }
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // Own operations
    virtual int getCurrentProgramIndex() const { return currentProgramIndex.load(std::memory_order_relaxed); }
    virtual void setCurrentProgramName(const char* name);
    virtual void renameCurrentProgram(const char* name);
    virtual void selectProgram(int index);
    virtual void storeMemoA();
    virtual void storeMemoB();
    virtual void recallMemoA();
    virtual void recallMemoB();
    virtual void setParameterNotify(VstInt32 index, float value);
    virtual void loadFactoryPrograms();

    // The preset bar shows program names from the host and the memory slots
    // here; null while there is none.
    void setProgramNameView(ProgramNameView* view) { programNameView = view; }
    // Clears the link if it still points at view.
    void detachProgramNameView(const ProgramNameView* view) {
        if (programNameView == view) {
            programNameView = nullptr;
        }
    }

    // The table, or nullptr when it could not be created.
    CProgram* getPrograms() { return programs.get(); }
    CProgram* getProgramAt(int index);

    // Our own request for command-line hosts, which otherwise see only
    // program 0: effVendorSpecific with index 'KRQV'; value 1 copies the name
    // of program (int)opt into ptr (25 bytes), value 2 selects that program.
    static constexpr VstInt32 kVendorRequestId = fourCharId('K', 'R', 'Q', 'V');
    static constexpr VstIntPtr kVendorGetProgramName = 1;
    static constexpr VstIntPtr kVendorSelectProgram = 2;
    // Value 3 (answered by the effect, which has the engine) writes the
    // meter's smoothed gain into the double at ptr.
    static constexpr VstIntPtr kVendorGetMeterGain = 3;

protected:
    // Deletes the editor while the effect is whole; a derived effect that the
    // editor reaches (as its controller) calls this first in its destructor.
    void deleteEditor();

    // The write-through of every parameter change; no-op while a program is
    // being selected or without a table.
    void writeThrough(VstInt32 index, float value);
    // The program at currentProgramIndex; only with a table.
    CProgram& selectedProgram();

    std::unique_ptr<CProgram[]> programs;
    // Written by the user-interface thread, read by whichever thread sets a
    // parameter.
    std::atomic<int> currentProgramIndex{0};
    std::atomic<bool> programSwitching{false};

private:
    ProgramNameView* programNameView = nullptr;
};
