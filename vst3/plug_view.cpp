#include "vst3/plug_view.h"

#include "platform/vst/aeffeditor.h"

#include <cstring>
#include <map>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace quorval::vst3 {

using namespace ::vst3;

namespace {
const char* ownPlatformType() {
#if defined(_WIN32)
    return kPlatformTypeHWND;
#else
    return kPlatformTypeX11EmbedWindowID;
#endif
}

#if defined(_WIN32)
// Thread timers carry no pointer: the open views by timer, on the
// user-interface thread only.
std::map<UINT_PTR, PlugView*>& viewsByTimer() {
    static std::map<UINT_PTR, PlugView*> views;
    return views;
}

void CALLBACK timerProc(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = viewsByTimer().find(id);
    if (found != viewsByTimer().end()) {
        found->second->onTimer();
    }
}
#endif
}  // namespace

PlugView::PlugView(AEffEditor& editorWindow, PlugViewOwner& viewOwner, FUnknown* object)
    : editor(editorWindow), owner(viewOwner), ownerObject(object) {
    ownerObject->addRef();
}

PlugView::~PlugView() {
    if (open) {
        removed();
    }
    owner.viewClosed(this);
    ownerObject->release();
}

tresult PlugView::queryInterface(const Uid* iid, void** object) {
    IPlugView* const view = this;
    return answerQuery(iid, object, *view,
                       {{kFUnknownIid, view},
                        {kIPlugViewIid, view},
                        {kIPlugViewContentScaleSupportIid, static_cast<IPlugViewContentScaleSupport*>(this)},
                        {kITimerHandlerIid, static_cast<ITimerHandler*>(this)}});
}

uint32 PlugView::addRef() { return references.add(); }

uint32 PlugView::release() {
    return references.release([this] { delete this; });
}

tresult PlugView::isPlatformTypeSupported(const char* type) {
    return type != nullptr && std::strcmp(type, ownPlatformType()) == 0 ? kResultTrue : kResultFalse;
}

tresult PlugView::attached(void* parent, const char* type) {
    if (parent == nullptr || isPlatformTypeSupported(type) != kResultTrue) {
        return kInvalidArgument;
    }
    if (open) {
        return kResultFalse;
    }
    if (!editor.open(parent)) {
        editor.close();
        return kResultFalse;
    }
    open = true;
    startTimer();
    return kResultOk;
}

tresult PlugView::removed() {
    if (!open) {
        return kResultFalse;
    }
    stopTimer();
    editor.close();
    open = false;
    return kResultOk;
}

tresult PlugView::getSize(ViewRect* size) {
    ERect* rect = nullptr;
    if (size == nullptr || !editor.getRect(&rect) || rect == nullptr) {
        return kInvalidArgument;
    }
    *size = {0, 0, rect->right - rect->left, rect->bottom - rect->top};
    return kResultOk;
}

tresult PlugView::onSize(ViewRect* newSize) { return newSize != nullptr ? kResultOk : kInvalidArgument; }

tresult PlugView::checkSizeConstraint(ViewRect* rect) {
    if (rect == nullptr) {
        return kInvalidArgument;
    }
    ViewRect own{};
    if (getSize(&own) != kResultOk) {
        return kResultFalse;
    }
    rect->right = rect->left + own.right;
    rect->bottom = rect->top + own.bottom;
    return kResultTrue;
}

tresult PlugView::setFrame(IPlugFrame* newFrame) {
    if (open) {
        stopTimer();
    }
    frame = newFrame;
    if (open && frame != nullptr) {
        startTimer();
    }
    return kResultOk;
}

tresult PlugView::setContentScaleFactor(float factor) {
    return editor.setContentScaleFactor(factor) ? kResultTrue : kResultFalse;
}

void PlugView::onTimer() {
    if (open) {
        editor.idle();
    }
}

void PlugView::resizeFromEditor(int width, int height) {
    if (frame == nullptr || width <= 0 || height <= 0) {
        return;
    }
    ViewRect wanted{0, 0, width, height};
    frame->resizeView(this, &wanted);
}

void PlugView::startTimer() {
#if defined(_WIN32)
    windowsTimer = SetTimer(nullptr, 0, static_cast<UINT>(kIdleMilliseconds), timerProc);
    if (windowsTimer != 0) {
        viewsByTimer()[windowsTimer] = this;
    }
#else
    // The host's run loop comes through its frame; the frame hands it out
    // without a reference.
    void* object = nullptr;
    if (frame != nullptr && frame->queryInterface(&kIRunLoopIid, &object) == kResultOk && object != nullptr) {
        runLoop = static_cast<IRunLoop*>(object);
        if (runLoop->registerTimer(this, kIdleMilliseconds) != kResultOk) {
            runLoop = nullptr;
        }
    }
#endif
}

void PlugView::stopTimer() {
#if defined(_WIN32)
    if (windowsTimer != 0) {
        KillTimer(nullptr, windowsTimer);
        viewsByTimer().erase(windowsTimer);
        windowsTimer = 0;
    }
#else
    if (runLoop != nullptr) {
        runLoop->unregisterTimer(this);
        runLoop = nullptr;
    }
#endif
}

}  // namespace quorval::vst3
