// The edit controller class: the parameters as the host lists them, their
// texts both ways, the programs as a program list, and the editor. Its
// program layer (EditorEffect) follows the processor's state and the
// host's changes by the same working-program rule; what the editor changes
// goes to the host as edits.
#pragma once

#include "platform/vst3/connection.h"
#include "platform/vst3/controller.h"
#include "vst3/editor_effect.h"
#include "vst3/plug_view.h"

#include <array>
#include <atomic>
#include <memory>

namespace quorval::vst3 {

class Controller final : public ::vst3::IEditController,
                         public ::vst3::IUnitInfo,
                         public ::vst3::IConnectionPoint,
                         private EditorEffectHost,
                         private PlugViewOwner {
public:
    Controller();

    // FUnknown
    ::vst3::tresult QUORVAL_VST3_CALL queryInterface(const ::vst3::Uid* iid, void** object) override;
    ::vst3::uint32 QUORVAL_VST3_CALL addRef() override;
    ::vst3::uint32 QUORVAL_VST3_CALL release() override;

    // IPluginBase
    ::vst3::tresult QUORVAL_VST3_CALL initialize(::vst3::FUnknown* context) override;
    ::vst3::tresult QUORVAL_VST3_CALL terminate() override;

    // IEditController
    ::vst3::tresult QUORVAL_VST3_CALL setComponentState(::vst3::IBStream* state) override;
    ::vst3::tresult QUORVAL_VST3_CALL setState(::vst3::IBStream* state) override;
    ::vst3::tresult QUORVAL_VST3_CALL getState(::vst3::IBStream* state) override;
    ::vst3::int32 QUORVAL_VST3_CALL getParameterCount() override;
    ::vst3::tresult QUORVAL_VST3_CALL getParameterInfo(::vst3::int32 index, ::vst3::ParameterInfo* info) override;
    ::vst3::tresult QUORVAL_VST3_CALL getParamStringByValue(::vst3::ParamID id, ::vst3::ParamValue normalized,
                                                            ::vst3::char16* text) override;
    ::vst3::tresult QUORVAL_VST3_CALL getParamValueByString(::vst3::ParamID id, ::vst3::char16* text,
                                                            ::vst3::ParamValue* normalized) override;
    ::vst3::ParamValue QUORVAL_VST3_CALL normalizedParamToPlain(::vst3::ParamID id,
                                                                ::vst3::ParamValue normalized) override;
    ::vst3::ParamValue QUORVAL_VST3_CALL plainParamToNormalized(::vst3::ParamID id, ::vst3::ParamValue plain) override;
    ::vst3::ParamValue QUORVAL_VST3_CALL getParamNormalized(::vst3::ParamID id) override;
    ::vst3::tresult QUORVAL_VST3_CALL setParamNormalized(::vst3::ParamID id, ::vst3::ParamValue value) override;
    ::vst3::tresult QUORVAL_VST3_CALL setComponentHandler(::vst3::IComponentHandler* handler) override;
    ::vst3::IPlugView* QUORVAL_VST3_CALL createView(const char* name) override;

    // IUnitInfo: one unit, the root, with one program list.
    ::vst3::int32 QUORVAL_VST3_CALL getUnitCount() override { return 1; }
    ::vst3::tresult QUORVAL_VST3_CALL getUnitInfo(::vst3::int32 index, ::vst3::UnitInfo* info) override;
    ::vst3::int32 QUORVAL_VST3_CALL getProgramListCount() override { return 1; }
    ::vst3::tresult QUORVAL_VST3_CALL getProgramListInfo(::vst3::int32 index, ::vst3::ProgramListInfo* info) override;
    ::vst3::tresult QUORVAL_VST3_CALL getProgramName(::vst3::int32 listId, ::vst3::int32 programIndex,
                                                     ::vst3::char16* name) override;
    ::vst3::tresult QUORVAL_VST3_CALL getProgramInfo(::vst3::int32 listId, ::vst3::int32 programIndex,
                                                     const char* attribute, ::vst3::char16* value) override;
    ::vst3::tresult QUORVAL_VST3_CALL hasProgramPitchNames(::vst3::int32 listId, ::vst3::int32 programIndex) override;
    ::vst3::tresult QUORVAL_VST3_CALL getProgramPitchName(::vst3::int32 listId, ::vst3::int32 programIndex,
                                                          ::vst3::int16 pitch, ::vst3::char16* name) override;
    ::vst3::int32 QUORVAL_VST3_CALL getSelectedUnit() override { return ::vst3::kRootUnitId; }
    ::vst3::tresult QUORVAL_VST3_CALL selectUnit(::vst3::int32 unitId) override;
    ::vst3::tresult QUORVAL_VST3_CALL getUnitByBus(::vst3::int32 type, ::vst3::int32 direction, ::vst3::int32 busIndex,
                                                   ::vst3::int32 channel, ::vst3::int32* unitId) override;
    ::vst3::tresult QUORVAL_VST3_CALL setUnitProgramData(::vst3::int32 listOrUnitId, ::vst3::int32 programIndex,
                                                         ::vst3::IBStream* data) override;

    // IConnectionPoint: the way to the processor, for the program table.
    ::vst3::tresult QUORVAL_VST3_CALL connect(::vst3::IConnectionPoint* other) override;
    ::vst3::tresult QUORVAL_VST3_CALL disconnect(::vst3::IConnectionPoint* other) override;
    ::vst3::tresult QUORVAL_VST3_CALL notify(::vst3::IMessage*) override { return ::vst3::kResultFalse; }

    static constexpr ::vst3::int32 kProgramListId = 1;

private:
    ~Controller();

    // EditorEffectHost
    void editorChangedParameter(int index, float value) override;
    void editorBeganGesture(int index) override;
    void editorEndedGesture(int index) override;
    void editorChangedTable() override;
    void editorChoseProgram(int program) override;
    void editorWantsSize(int width, int height) override;
    double editorMeterGain() override;
    // PlugViewOwner
    void viewClosed(PlugView* view) override;

    // An edit of the host's: begin, perform, end (inside a gesture, perform only).
    void sendEdit(::vst3::ParamID id, double value);
    CProgram::Name programName(int index);

    ::vst3::ReferenceCount references;
    std::unique_ptr<EditorEffect> effect;  // null only without memory for it
    std::atomic<double> bypass{0.0};
    std::atomic<double> gainReduction{0.0};
    ::vst3::IComponentHandler* handler = nullptr;
    ::vst3::IHostApplication* hostApplication = nullptr;  // held from initialize to terminate
    ::vst3::IConnectionPoint* peer = nullptr;             // held while connected
    PlugView* view = nullptr;                             // the open editor's, not held
    std::array<bool, kNumParameters> inGesture{};
};

}  // namespace quorval::vst3
