// The controller's side: IEditController, program lists (IUnitInfo), and the
// host's objects a controller calls.
#pragma once

#include "platform/vst3/component.h"

#include <cstddef>

namespace vst3 {

struct ParameterInfo {
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    int32 unitId;
    int32 flags;
};
static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 && offsetof(ParameterInfo, unitId) == 784 &&
              offsetof(ParameterInfo, flags) == 788);

// ParameterInfo flags.
inline constexpr int32 kCanAutomate = 1;
inline constexpr int32 kIsReadOnly = 2;
inline constexpr int32 kIsList = 8;
inline constexpr int32 kIsHidden = 16;
inline constexpr int32 kIsProgramChange = 1 << 15;
inline constexpr int32 kIsBypass = 1 << 16;

// restartComponent flags.
inline constexpr int32 kParamValuesChanged = 4;
inline constexpr int32 kLatencyChanged = 8;

inline constexpr int32 kRootUnitId = 0;
inline constexpr int32 kNoParentUnitId = -1;
inline constexpr int32 kNoProgramListId = -1;

struct UnitInfo {
    int32 id;
    int32 parentUnitId;
    String128 name;
    int32 programListId;
};
struct ProgramListInfo {
    int32 id;
    String128 name;
    int32 programCount;
};
static_assert(sizeof(UnitInfo) == 268 && offsetof(UnitInfo, programListId) == 264);
static_assert(sizeof(ProgramListInfo) == 264 && offsetof(ProgramListInfo, programCount) == 260);

class IComponentHandler : public FUnknown {
public:
    virtual tresult QUORVAL_VST3_CALL beginEdit(ParamID id) = 0;
    virtual tresult QUORVAL_VST3_CALL performEdit(ParamID id, ParamValue normalized) = 0;
    virtual tresult QUORVAL_VST3_CALL endEdit(ParamID id) = 0;
    virtual tresult QUORVAL_VST3_CALL restartComponent(int32 flags) = 0;

protected:
    ~IComponentHandler() = default;
};

class IHostApplication : public FUnknown {
public:
    virtual tresult QUORVAL_VST3_CALL getName(char16* name) = 0;
    virtual tresult QUORVAL_VST3_CALL createInstance(const Uid* cid, const Uid* iid, void** object) = 0;

protected:
    ~IHostApplication() = default;
};

class IPlugView;

class IEditController : public IPluginBase {
public:
    virtual tresult QUORVAL_VST3_CALL setComponentState(IBStream* state) = 0;
    virtual tresult QUORVAL_VST3_CALL setState(IBStream* state) = 0;
    virtual tresult QUORVAL_VST3_CALL getState(IBStream* state) = 0;
    virtual int32 QUORVAL_VST3_CALL getParameterCount() = 0;
    virtual tresult QUORVAL_VST3_CALL getParameterInfo(int32 index, ParameterInfo* info) = 0;
    virtual tresult QUORVAL_VST3_CALL getParamStringByValue(ParamID id, ParamValue normalized, char16* text) = 0;
    virtual tresult QUORVAL_VST3_CALL getParamValueByString(ParamID id, char16* text, ParamValue* normalized) = 0;
    virtual ParamValue QUORVAL_VST3_CALL normalizedParamToPlain(ParamID id, ParamValue normalized) = 0;
    virtual ParamValue QUORVAL_VST3_CALL plainParamToNormalized(ParamID id, ParamValue plain) = 0;
    virtual ParamValue QUORVAL_VST3_CALL getParamNormalized(ParamID id) = 0;
    virtual tresult QUORVAL_VST3_CALL setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult QUORVAL_VST3_CALL setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* QUORVAL_VST3_CALL createView(const char* name) = 0;

protected:
    ~IEditController() = default;
};

class IUnitInfo : public FUnknown {
public:
    virtual int32 QUORVAL_VST3_CALL getUnitCount() = 0;
    virtual tresult QUORVAL_VST3_CALL getUnitInfo(int32 index, UnitInfo* info) = 0;
    virtual int32 QUORVAL_VST3_CALL getProgramListCount() = 0;
    virtual tresult QUORVAL_VST3_CALL getProgramListInfo(int32 index, ProgramListInfo* info) = 0;
    virtual tresult QUORVAL_VST3_CALL getProgramName(int32 listId, int32 programIndex, char16* name) = 0;
    virtual tresult QUORVAL_VST3_CALL getProgramInfo(int32 listId, int32 programIndex, const char* attribute,
                                                     char16* value) = 0;
    virtual tresult QUORVAL_VST3_CALL hasProgramPitchNames(int32 listId, int32 programIndex) = 0;
    virtual tresult QUORVAL_VST3_CALL getProgramPitchName(int32 listId, int32 programIndex, int16 pitch,
                                                          char16* name) = 0;
    virtual int32 QUORVAL_VST3_CALL getSelectedUnit() = 0;
    virtual tresult QUORVAL_VST3_CALL selectUnit(int32 unitId) = 0;
    virtual tresult QUORVAL_VST3_CALL getUnitByBus(int32 type, int32 direction, int32 busIndex, int32 channel,
                                                   int32* unitId) = 0;
    virtual tresult QUORVAL_VST3_CALL setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;

protected:
    ~IUnitInfo() = default;
};

inline constexpr Uid kIEditControllerIid = makeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
inline constexpr Uid kIUnitInfoIid = makeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
inline constexpr Uid kIComponentHandlerIid = makeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
inline constexpr Uid kIHostApplicationIid = makeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

}  // namespace vst3
