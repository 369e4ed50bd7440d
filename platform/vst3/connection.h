// Messages between the processor and the controller: IConnectionPoint on
// both sides, and the host's IMessage with its IAttributeList.
#pragma once

#include "platform/vst3/base.h"

namespace vst3 {

class IAttributeList : public FUnknown {
public:
    virtual tresult QUORVAL_VST3_CALL setInt(const char* id, int64 value) = 0;
    virtual tresult QUORVAL_VST3_CALL getInt(const char* id, int64* value) = 0;
    virtual tresult QUORVAL_VST3_CALL setFloat(const char* id, double value) = 0;
    virtual tresult QUORVAL_VST3_CALL getFloat(const char* id, double* value) = 0;
    virtual tresult QUORVAL_VST3_CALL setString(const char* id, const char16* text) = 0;
    // sizeInBytes is the buffer's size in bytes, not in characters.
    virtual tresult QUORVAL_VST3_CALL getString(const char* id, char16* text, uint32 sizeInBytes) = 0;
    virtual tresult QUORVAL_VST3_CALL setBinary(const char* id, const void* data, uint32 bytes) = 0;
    virtual tresult QUORVAL_VST3_CALL getBinary(const char* id, const void** data, uint32* bytes) = 0;

protected:
    ~IAttributeList() = default;
};

class IMessage : public FUnknown {
public:
    virtual const char* QUORVAL_VST3_CALL getMessageID() = 0;
    virtual void QUORVAL_VST3_CALL setMessageID(const char* id) = 0;
    virtual IAttributeList* QUORVAL_VST3_CALL getAttributes() = 0;

protected:
    ~IMessage() = default;
};

class IConnectionPoint : public FUnknown {
public:
    virtual tresult QUORVAL_VST3_CALL connect(IConnectionPoint* other) = 0;
    virtual tresult QUORVAL_VST3_CALL disconnect(IConnectionPoint* other) = 0;
    virtual tresult QUORVAL_VST3_CALL notify(IMessage* message) = 0;

protected:
    ~IConnectionPoint() = default;
};

inline constexpr Uid kIConnectionPointIid = makeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
inline constexpr Uid kIMessageIid = makeUid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
inline constexpr Uid kIAttributeListIid = makeUid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);

}  // namespace vst3
