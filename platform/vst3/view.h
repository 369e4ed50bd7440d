// The editor's side: IPlugView with the content scale, and the host's frame
// and (on Linux) run loop with the plug-in's timer and event handlers.
#pragma once

#include "platform/vst3/base.h"

namespace vst3 {

struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};
static_assert(sizeof(ViewRect) == 16);

inline constexpr const char* kPlatformTypeHWND = "HWND";
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
inline constexpr const char* kEditorViewType = "editor";

class IPlugFrame;

class IPlugView : public FUnknown {
public:
    virtual tresult QUORVAL_VST3_CALL isPlatformTypeSupported(const char* type) = 0;
    virtual tresult QUORVAL_VST3_CALL attached(void* parent, const char* type) = 0;
    virtual tresult QUORVAL_VST3_CALL removed() = 0;
    virtual tresult QUORVAL_VST3_CALL onWheel(float distance) = 0;
    virtual tresult QUORVAL_VST3_CALL onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult QUORVAL_VST3_CALL onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult QUORVAL_VST3_CALL getSize(ViewRect* size) = 0;
    virtual tresult QUORVAL_VST3_CALL onSize(ViewRect* newSize) = 0;
    virtual tresult QUORVAL_VST3_CALL onFocus(TBool state) = 0;
    virtual tresult QUORVAL_VST3_CALL setFrame(IPlugFrame* frame) = 0;
    virtual tresult QUORVAL_VST3_CALL canResize() = 0;
    virtual tresult QUORVAL_VST3_CALL checkSizeConstraint(ViewRect* rect) = 0;

protected:
    ~IPlugView() = default;
};

class IPlugViewContentScaleSupport : public FUnknown {
public:
    virtual tresult QUORVAL_VST3_CALL setContentScaleFactor(float factor) = 0;

protected:
    ~IPlugViewContentScaleSupport() = default;
};

class IPlugFrame : public FUnknown {
public:
    virtual tresult QUORVAL_VST3_CALL resizeView(IPlugView* view, ViewRect* newSize) = 0;

protected:
    ~IPlugFrame() = default;
};

class IEventHandler : public FUnknown {
public:
    virtual void QUORVAL_VST3_CALL onFDIsSet(int fd) = 0;

protected:
    ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
    virtual void QUORVAL_VST3_CALL onTimer() = 0;

protected:
    ~ITimerHandler() = default;
};

class IRunLoop : public FUnknown {
public:
    virtual tresult QUORVAL_VST3_CALL registerEventHandler(IEventHandler* handler, int fd) = 0;
    virtual tresult QUORVAL_VST3_CALL unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult QUORVAL_VST3_CALL registerTimer(ITimerHandler* handler, uint64 milliseconds) = 0;
    virtual tresult QUORVAL_VST3_CALL unregisterTimer(ITimerHandler* handler) = 0;

protected:
    ~IRunLoop() = default;
};

inline constexpr Uid kIPlugViewIid = makeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
inline constexpr Uid kIPlugViewContentScaleSupportIid = makeUid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
inline constexpr Uid kIPlugFrameIid = makeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
inline constexpr Uid kIRunLoopIid = makeUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
inline constexpr Uid kIEventHandlerIid = makeUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
inline constexpr Uid kITimerHandlerIid = makeUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

}  // namespace vst3
