#include "vst3/controller.h"

#include "platform/vst3/wide_text.h"
#include "vst3/parameter_list.h"
#include "vst3/program_message.h"
#include "vst3/saved_state.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace quorval::vst3 {

using namespace ::vst3;

Controller::Controller() : effect(new (std::nothrow) EditorEffect(*this)) {}

Controller::~Controller() { terminate(); }

tresult Controller::queryInterface(const Uid* iid, void** object) {
    IEditController* const controller = this;
    return answerQuery(iid, object, *controller,
                       {{kFUnknownIid, controller},
                        {kIPluginBaseIid, controller},
                        {kIEditControllerIid, controller},
                        {kIUnitInfoIid, static_cast<IUnitInfo*>(this)},
                        {kIConnectionPointIid, static_cast<IConnectionPoint*>(this)}});
}

uint32 Controller::addRef() { return references.add(); }

uint32 Controller::release() {
    return references.release([this] { delete this; });
}

tresult Controller::initialize(FUnknown* context) {
    if (effect == nullptr) {
        return kOutOfMemory;
    }
    // A second initialize keeps the first host. Some hosts answer an
    // unknown interface with a result other than kNoInterface: the pointer decides.
    void* object = nullptr;
    if (hostApplication == nullptr && context != nullptr &&
        context->queryInterface(&kIHostApplicationIid, &object) == kResultOk && object != nullptr) {
        hostApplication = static_cast<IHostApplication*>(object);
    }
    return kResultOk;
}

tresult Controller::terminate() {
    disconnect(peer);
    if (hostApplication != nullptr) {
        hostApplication->release();
        hostApplication = nullptr;
    }
    return setComponentHandler(nullptr);
}

tresult Controller::connect(IConnectionPoint* other) {
    if (other == nullptr) {
        return kInvalidArgument;
    }
    other->addRef();
    if (peer != nullptr) {
        peer->release();
    }
    peer = other;
    return kResultOk;
}

tresult Controller::disconnect(IConnectionPoint* other) {
    if (peer != nullptr && (other == nullptr || other == peer)) {
        peer->release();
        peer = nullptr;
    }
    return kResultOk;
}

void Controller::editorChangedTable() {
    if (effect == nullptr || peer == nullptr) {
        return;
    }
    SavedState state;
    for (int i = 0; i < kNumParameters; ++i) {
        state.values[static_cast<std::size_t>(i)] = effect->getParameter(i);
    }
    state.bypass = bypass.load(std::memory_order_relaxed) >= 0.5;
    state.programs.selected = effect->getCurrentProgramIndex();
    for (int p = 0; p < kProgramCount; ++p) {
        const CProgram* program = effect->getProgramAt(p);
        if (program == nullptr) {
            return;
        }
        state.programs.names[static_cast<std::size_t>(p)] = program->name();
        for (int i = 0; i < kNumParameters; ++i) {
            state.programs.values[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)] = program->getParameter(i);
        }
    }
    sendProgramTable(hostApplication, peer, state);
}

tresult Controller::setComponentState(IBStream* stream) {
    const std::optional<SavedState> state = readState(stream);
    if (!state || effect == nullptr) {
        return kResultFalse;
    }
    effect->restore(state->values, state->programs.selected, state->programs.values, state->programs.names);
    bypass.store(state->bypass ? 1.0 : 0.0, std::memory_order_relaxed);
    return kResultOk;
}

// Everything lives in the processor's state; the controller keeps nothing of its own.
tresult Controller::setState(IBStream* /*state*/) { return kResultOk; }

tresult Controller::getState(IBStream* /*state*/) { return kResultOk; }

int32 Controller::getParameterCount() { return static_cast<int32>(parameterList().size()); }

tresult Controller::getParameterInfo(int32 index, ParameterInfo* info) {
    const auto list = parameterList();
    if (info == nullptr || index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return kInvalidArgument;
    }
    const ParameterDescription& p = list[static_cast<std::size_t>(index)];
    *info = {};
    info->id = p.id;
    copyToWide(p.title, info->title, 128);
    copyToWide(p.shortTitle, info->shortTitle, 128);
    copyToWide(p.units, info->units, 128);
    info->stepCount = p.stepCount;
    info->defaultNormalizedValue = p.defaultNormalized;
    info->unitId = kRootUnitId;
    info->flags = p.flags;
    return kResultOk;
}

tresult Controller::getParamStringByValue(ParamID id, ParamValue normalized, char16* text) {
    if (text == nullptr) {
        return kInvalidArgument;
    }
    if (id == kProgramId && !std::isnan(normalized)) {
        copyToWide(programName(programOfNormalized(normalized)), text, 128);
        return kResultOk;
    }
    const std::optional<std::string> shown = valueText(id, normalized);
    if (!shown) {
        return kInvalidArgument;
    }
    copyToWide(shown->c_str(), text, 128);
    return kResultOk;
}

tresult Controller::getParamValueByString(ParamID id, char16* text, ParamValue* normalized) {
    if (text == nullptr || normalized == nullptr) {
        return kInvalidArgument;
    }
    const std::string typed = fromWide(text, 128);
    if (id == kProgramId) {
        for (int p = 0; p < kProgramCount; ++p) {
            if (typed == static_cast<const char*>(programName(p))) {
                *normalized = programToNormalized(p);
                return kResultOk;
            }
        }
        return kResultFalse;
    }
    const std::optional<double> value = valueOfText(id, typed);
    if (!value) {
        return kResultFalse;
    }
    *normalized = *value;
    return kResultOk;
}

ParamValue Controller::normalizedParamToPlain(ParamID id, ParamValue normalized) { return toPlain(id, normalized); }

ParamValue Controller::plainParamToNormalized(ParamID id, ParamValue plain) { return toNormalized(id, plain); }

ParamValue Controller::getParamNormalized(ParamID id) {
    if (drivesEngine(id)) {
        return effect != nullptr ? effect->getParameter(static_cast<int>(id)) : 0.0;
    }
    switch (id) {
        case kBypassId: return bypass.load(std::memory_order_relaxed);
        case kProgramId: return programToNormalized(effect != nullptr ? effect->getCurrentProgramIndex() : 0);
        case kGainReductionId: return gainReduction.load(std::memory_order_relaxed);
        default: return 0.0;
    }
}

tresult Controller::setParamNormalized(ParamID id, ParamValue value) {
    if (std::isnan(value) || findParameter(id) == nullptr) {
        return kInvalidArgument;
    }
    value = std::clamp(value, 0.0, 1.0);
    if (drivesEngine(id)) {
        if (effect != nullptr) {
            effect->takeHostValue(static_cast<int>(id), static_cast<float>(value));
        }
    } else if (id == kBypassId) {
        bypass.store(value >= 0.5 ? 1.0 : 0.0, std::memory_order_relaxed);
    } else if (id == kGainReductionId) {
        gainReduction.store(value, std::memory_order_relaxed);
    } else if (id == kProgramId && effect != nullptr) {
        // As the processor does with the same change; the host learns the
        // new values from the processor's output, never from a restart
        // asked for here (a host may hold a lock while it calls this).
        effect->takeHostProgram(programOfNormalized(value));
    }
    return kResultOk;
}

tresult Controller::setComponentHandler(IComponentHandler* newHandler) {
    if (newHandler != nullptr) {
        newHandler->addRef();
    }
    if (handler != nullptr) {
        handler->release();
    }
    handler = newHandler;
    return kResultOk;
}

IPlugView* Controller::createView(const char* name) {
    // One editor window per controller.
    if ((name != nullptr && std::string(name) != kEditorViewType) || effect == nullptr ||
        effect->editorWindow() == nullptr || view != nullptr) {
        return nullptr;
    }
    view = new (std::nothrow) PlugView(*effect->editorWindow(), *this, static_cast<IEditController*>(this));
    return view;
}

void Controller::viewClosed(PlugView* closed) {
    if (view == closed) {
        view = nullptr;
    }
}

CProgram::Name Controller::programName(int index) {
    const CProgram* program = effect != nullptr ? effect->getProgramAt(index) : nullptr;
    return program != nullptr ? program->name() : CProgram::Name{};
}

void Controller::sendEdit(ParamID id, double value) {
    if (handler == nullptr) {
        return;
    }
    const bool gesture = id < static_cast<ParamID>(kNumParameters) && inGesture[id];
    if (!gesture) {
        handler->beginEdit(id);
    }
    handler->performEdit(id, value);
    if (!gesture) {
        handler->endEdit(id);
    }
}

void Controller::editorChangedParameter(int index, float value) { sendEdit(static_cast<ParamID>(index), value); }

void Controller::editorBeganGesture(int index) {
    if (handler != nullptr && index >= 0 && index < kNumParameters && !inGesture[static_cast<std::size_t>(index)]) {
        inGesture[static_cast<std::size_t>(index)] = true;
        handler->beginEdit(static_cast<ParamID>(index));
    }
}

void Controller::editorEndedGesture(int index) {
    if (handler != nullptr && index >= 0 && index < kNumParameters && inGesture[static_cast<std::size_t>(index)]) {
        inGesture[static_cast<std::size_t>(index)] = false;
        handler->endEdit(static_cast<ParamID>(index));
    }
}

void Controller::editorChoseProgram(int program) { sendEdit(kProgramId, programToNormalized(program)); }

void Controller::editorWantsSize(int width, int height) {
    if (view != nullptr) {
        view->resizeFromEditor(width, height);
    }
}

double Controller::editorMeterGain() {
    // The processor's gain reduction as the host handed it back.
    return std::pow(10.0, -gainReduction.load(std::memory_order_relaxed) * kGainReductionRange / 20.0);
}

tresult Controller::getUnitInfo(int32 index, UnitInfo* info) {
    if (info == nullptr || index != 0) {
        return kInvalidArgument;
    }
    *info = {};
    info->id = kRootUnitId;
    info->parentUnitId = kNoParentUnitId;
    copyToWide("Root", info->name, 128);
    info->programListId = kProgramListId;
    return kResultOk;
}

tresult Controller::getProgramListInfo(int32 index, ProgramListInfo* info) {
    if (info == nullptr || index != 0) {
        return kInvalidArgument;
    }
    *info = {};
    info->id = kProgramListId;
    copyToWide("Programs", info->name, 128);
    info->programCount = kProgramCount;
    return kResultOk;
}

tresult Controller::getProgramName(int32 listId, int32 programIndex, char16* name) {
    if (name == nullptr || listId != kProgramListId || programIndex < 0 || programIndex >= kProgramCount) {
        return kInvalidArgument;
    }
    copyToWide(programName(programIndex), name, 128);
    return kResultOk;
}

tresult Controller::getProgramInfo(int32 /*listId*/, int32 /*programIndex*/, const char* /*attribute*/,
                                   char16* /*value*/) {
    return kResultFalse;
}

tresult Controller::hasProgramPitchNames(int32 /*listId*/, int32 /*programIndex*/) { return kResultFalse; }

tresult Controller::getProgramPitchName(int32 /*listId*/, int32 /*programIndex*/, int16 /*pitch*/, char16* /*name*/) {
    return kResultFalse;
}

tresult Controller::selectUnit(int32 unitId) { return unitId == kRootUnitId ? kResultOk : kInvalidArgument; }

tresult Controller::getUnitByBus(int32 /*type*/, int32 /*direction*/, int32 /*busIndex*/, int32 /*channel*/,
                                 int32* unitId) {
    if (unitId == nullptr) {
        return kInvalidArgument;
    }
    *unitId = kRootUnitId;
    return kResultOk;
}

tresult Controller::setUnitProgramData(int32 /*listOrUnitId*/, int32 /*programIndex*/, IBStream* /*data*/) {
    return kNotImplemented;
}

}  // namespace quorval::vst3
