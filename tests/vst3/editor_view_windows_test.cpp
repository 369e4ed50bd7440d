// The editor as a Windows host embeds it (run under Wine): attached as a
// child of the host's HWND, kept alive by a thread timer of the host's
// message loop, sized by the host's content scale (100 % and 200 %) and
// resized through the frame, and closed on removal.
#include "tests/vst3/test_plugin.h"

#include "platform/vst3/view.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace {

using namespace vst3;

class HostFrame final : public vst3test::StackObject<IPlugFrame> {
public:
    tresult QUORVAL_VST3_CALL queryInterface(const Uid* iid, void** object) override {
        *object = sameUid(iid, kIPlugFrameIid) || sameUid(iid, kFUnknownIid) ? this : nullptr;
        return *object != nullptr ? kResultOk : kNoInterface;
    }
    tresult QUORVAL_VST3_CALL resizeView(IPlugView* view, ViewRect* size) override {
        resizes.push_back(*size);
        return view->onSize(size);
    }
    std::vector<ViewRect> resizes;
};

// The host's message loop for a while: the editor's timer and paints run.
void pumpMessages(int ms) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    while (GetTickCount() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
}

SIZE childSize(HWND parent) {
    HWND child = GetWindow(parent, GW_CHILD);
    RECT rect{};
    if (child == nullptr || !GetClientRect(child, &rect)) {
        return {0, 0};
    }
    return {rect.right - rect.left, rect.bottom - rect.top};
}

TEST(EditorViewWindows, OpensAtTheHostsScaleAndResizesThroughTheFrame) {
    vst3test::Bundle bundle;
    ASSERT_NE(bundle.factory, nullptr) << bundle.problem;
    HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 800, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        vst3test::Vst3Instance vst3(bundle.factory);
        ASSERT_TRUE(vst3.ready());
        IPlugView* view = vst3.controller->createView(kEditorViewType);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
        EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);
        HostFrame frame;
        view->setFrame(&frame);
        void* object = nullptr;
        ASSERT_EQ(view->queryInterface(&kIPlugViewContentScaleSupportIid, &object), kResultOk);
        auto* scaling = static_cast<IPlugViewContentScaleSupport*>(object);
        EXPECT_EQ(scaling->setContentScaleFactor(scale), kResultTrue);
        ASSERT_EQ(view->attached(host, kPlatformTypeHWND), kResultOk);
        pumpMessages(200);
        ViewRect size{};
        ASSERT_EQ(view->getSize(&size), kResultOk);
        EXPECT_EQ(size.right - size.left, static_cast<int>(400 * scale));
        EXPECT_EQ(size.bottom - size.top, static_cast<int>(309 * scale));
        const SIZE child = childSize(host);
        EXPECT_EQ(child.cx, static_cast<LONG>(400 * scale));
        EXPECT_EQ(child.cy, static_cast<LONG>(309 * scale));

        const float other = scale == 1.0f ? 2.0f : 1.0f;
        EXPECT_EQ(scaling->setContentScaleFactor(other), kResultTrue);
        pumpMessages(100);
        ASSERT_EQ(frame.resizes.size(), 1u);
        EXPECT_EQ(frame.resizes[0].right, static_cast<int>(400 * other));
        EXPECT_EQ(childSize(host).cx, static_cast<LONG>(400 * other));

        EXPECT_EQ(view->removed(), kResultOk);
        EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr);
        view->setFrame(nullptr);
        scaling->release();
        view->release();
    }
    DestroyWindow(host);
}

}  // namespace
