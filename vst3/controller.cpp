#include "vst3/controller.h"

#include "platform/vst3/wide_text.h"
#include "vst3/parameter_list.h"
#include "vst3/saved_state.h"

#include <algorithm>
#include <cmath>

namespace quorval::vst3 {

using namespace ::vst3;

Controller::Controller() {
    for (int i = 0; i < kNumParameters; ++i) {
        values[static_cast<std::size_t>(i)].store(programs.program(0).getParameter(i), std::memory_order_relaxed);
    }
}

Controller::~Controller() {
    if (handler != nullptr) {
        handler->release();
    }
}

tresult Controller::queryInterface(const Uid* iid, void** object) {
    if (object == nullptr) {
        return kInvalidArgument;
    }
    if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIPluginBaseIid) || sameUid(iid, kIEditControllerIid)) {
        *object = static_cast<IEditController*>(this);
    } else if (sameUid(iid, kIUnitInfoIid)) {
        *object = static_cast<IUnitInfo*>(this);
    } else {
        *object = nullptr;
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

uint32 Controller::addRef() { return references.add(); }

uint32 Controller::release() {
    const uint32 count = references.drop();
    if (count == 0) {
        delete this;
    }
    return count;
}

tresult Controller::initialize(FUnknown* /*context*/) { return kResultOk; }

tresult Controller::terminate() { return setComponentHandler(nullptr); }

tresult Controller::setComponentState(IBStream* stream) {
    const std::optional<SavedState> state = readState(stream);
    if (!state) {
        return kResultFalse;
    }
    programs.restore(state->programs);
    for (int i = 0; i < kNumParameters; ++i) {
        values[static_cast<std::size_t>(i)].store(state->values[static_cast<std::size_t>(i)],
                                                  std::memory_order_relaxed);
    }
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
        copyToWide(programs.name(programOfNormalized(normalized)), text, 128);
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
        for (int p = 0; p < ProgramTable::kCount; ++p) {
            if (typed == static_cast<const char*>(programs.name(p))) {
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
        return values[id].load(std::memory_order_relaxed);
    }
    switch (id) {
        case kBypassId: return bypass.load(std::memory_order_relaxed);
        case kProgramId: return programToNormalized(programs.selected());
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
        const float stored = static_cast<float>(value);
        values[id].store(stored, std::memory_order_relaxed);
        programs.writeThrough(static_cast<int>(id), stored);
    } else if (id == kBypassId) {
        bypass.store(value >= 0.5 ? 1.0 : 0.0, std::memory_order_relaxed);
    } else if (id == kGainReductionId) {
        gainReduction.store(value, std::memory_order_relaxed);
    } else if (id == kProgramId) {
        // As the processor does with the same change; the host learns the
        // new values from the processor's output, never from a restart
        // asked for here (a host may hold a lock while it calls this).
        ProgramTable::Values chosen{};
        if (programs.select(programOfNormalized(value), chosen, false)) {
            for (int i = 0; i < kNumParameters; ++i) {
                values[static_cast<std::size_t>(i)].store(chosen[static_cast<std::size_t>(i)],
                                                          std::memory_order_relaxed);
            }
        }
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

IPlugView* Controller::createView(const char* /*name*/) { return nullptr; }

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
    info->programCount = ProgramTable::kCount;
    return kResultOk;
}

tresult Controller::getProgramName(int32 listId, int32 programIndex, char16* name) {
    if (name == nullptr || listId != kProgramListId || programIndex < 0 || programIndex >= ProgramTable::kCount) {
        return kInvalidArgument;
    }
    copyToWide(programs.name(programIndex), name, 128);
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
