// The editor's window as a host embeds it: our editor opened as a child of
// the host's window (an X11 window ID on Linux, an HWND on Windows), at the
// size the user chose or the host's content scale gives, resized through the
// host's frame, and kept alive by a timer: the host's run loop on Linux,
// a thread timer of the host's message loop on Windows.
#pragma once

#include "platform/vst3/view.h"

class AEffEditor;

namespace quorval::vst3 {

class PlugViewOwner {
public:
    // The view is going away (its last reference was released).
    virtual void viewClosed(class PlugView* view) = 0;

protected:
    ~PlugViewOwner() = default;
};

class PlugView final : public ::vst3::IPlugView,
                       public ::vst3::IPlugViewContentScaleSupport,
                       public ::vst3::ITimerHandler {
public:
    PlugView(AEffEditor& editor, PlugViewOwner& owner, ::vst3::FUnknown* ownerObject);

    ::vst3::tresult QUORVAL_VST3_CALL queryInterface(const ::vst3::Uid* iid, void** object) override;
    ::vst3::uint32 QUORVAL_VST3_CALL addRef() override;
    ::vst3::uint32 QUORVAL_VST3_CALL release() override;

    ::vst3::tresult QUORVAL_VST3_CALL isPlatformTypeSupported(const char* type) override;
    ::vst3::tresult QUORVAL_VST3_CALL attached(void* parent, const char* type) override;
    ::vst3::tresult QUORVAL_VST3_CALL removed() override;
    ::vst3::tresult QUORVAL_VST3_CALL onWheel(float) override { return ::vst3::kResultFalse; }
    ::vst3::tresult QUORVAL_VST3_CALL onKeyDown(::vst3::char16, ::vst3::int16, ::vst3::int16) override {
        return ::vst3::kResultFalse;
    }
    ::vst3::tresult QUORVAL_VST3_CALL onKeyUp(::vst3::char16, ::vst3::int16, ::vst3::int16) override {
        return ::vst3::kResultFalse;
    }
    ::vst3::tresult QUORVAL_VST3_CALL getSize(::vst3::ViewRect* size) override;
    ::vst3::tresult QUORVAL_VST3_CALL onSize(::vst3::ViewRect* newSize) override;
    ::vst3::tresult QUORVAL_VST3_CALL onFocus(::vst3::TBool) override { return ::vst3::kResultOk; }
    ::vst3::tresult QUORVAL_VST3_CALL setFrame(::vst3::IPlugFrame* frame) override;
    // The sizes are the editor's own (its size menu, the content scale).
    ::vst3::tresult QUORVAL_VST3_CALL canResize() override { return ::vst3::kResultFalse; }
    ::vst3::tresult QUORVAL_VST3_CALL checkSizeConstraint(::vst3::ViewRect* rect) override;

    ::vst3::tresult QUORVAL_VST3_CALL setContentScaleFactor(float factor) override;

    // The timer: the editor's idle work (its window's events, redraws, the meter).
    void QUORVAL_VST3_CALL onTimer() override;

    // The editor asks for a new size: through the host's frame.
    void resizeFromEditor(int width, int height);
    bool isOpen() const { return open; }

    static constexpr ::vst3::uint64 kIdleMilliseconds = 25;

private:
    ~PlugView();
    void startTimer();
    void stopTimer();

    ::vst3::ReferenceCount references;
    AEffEditor& editor;
    PlugViewOwner& owner;
    ::vst3::FUnknown* ownerObject;  // the controller, held while the view lives
    ::vst3::IPlugFrame* frame = nullptr;
    ::vst3::IRunLoop* runLoop = nullptr;  // Linux: the frame's, while attached
#if defined(_WIN32)
    std::uintptr_t windowsTimer = 0;  // the thread timer, while attached
#endif
    bool open = false;
};

}  // namespace quorval::vst3
