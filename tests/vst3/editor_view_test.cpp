// The editor as a Linux host embeds it, on an X server of the test's own:
// created by the controller, attached as a child of the host's window, kept
// alive by a timer of the host's run loop (asked for through the frame),
// sized by the host's content scale (100 % and 200 %) and resized through
// the frame, a click on its Process switch sent to the host as an edit, and
// everything unregistered and closed on removal.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include "platform/vst3/connection.h"
#include "platform/vst3/view.h"
#include "tests/support/virtual_display.h"
#include "tests/support/xtest_hand.h"
#include "tests/vst3/test_plugin.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace vst3;

// The host's frame, which also hands out its run loop (without a reference).
class HostFrame final : public vst3test::StackObject<IPlugFrame> {
public:
    class Loop final : public vst3test::StackObject<IRunLoop> {
    public:
        tresult QUORVAL_VST3_CALL queryInterface(const Uid* iid, void** object) override {
            *object = sameUid(iid, kIRunLoopIid) || sameUid(iid, kFUnknownIid) ? this : nullptr;
            return *object != nullptr ? kResultOk : kNoInterface;
        }
        tresult QUORVAL_VST3_CALL registerEventHandler(IEventHandler*, int) override { return kResultOk; }
        tresult QUORVAL_VST3_CALL unregisterEventHandler(IEventHandler*) override { return kResultOk; }
        tresult QUORVAL_VST3_CALL registerTimer(ITimerHandler* handler, uint64 ms) override {
            if (handler == nullptr || ms == 0) {
                return kInvalidArgument;
            }
            timers.push_back(handler);
            return kResultOk;
        }
        tresult QUORVAL_VST3_CALL unregisterTimer(ITimerHandler* handler) override {
            std::erase(timers, handler);
            return kResultOk;
        }
        std::vector<ITimerHandler*> timers;
    };

    tresult QUORVAL_VST3_CALL queryInterface(const Uid* iid, void** object) override {
        if (sameUid(iid, kIRunLoopIid)) {
            *object = &loop;
        } else if (sameUid(iid, kIPlugFrameIid) || sameUid(iid, kFUnknownIid)) {
            *object = this;
        } else {
            *object = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }
    tresult QUORVAL_VST3_CALL resizeView(IPlugView* view, ViewRect* size) override {
        resizes.push_back(*size);
        // As Ardour does: resize, then tell the view.
        return view->onSize(size);
    }
    // The host's run loop turning, as the user waits.
    void run(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            for (ITimerHandler* timer : loop.timers) {
                timer->onTimer();
            }
            XTestHand::pause(10);
        }
    }

    Loop loop;
    std::vector<ViewRect> resizes;
};

class EditorViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(bundle.factory, nullptr) << bundle.problem;
        ASSERT_FALSE(server.displayName().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server.displayName().c_str(), 1);
        display = XOpenDisplay(server.displayName().c_str());
        ASSERT_NE(display, nullptr);
        hostWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1000, 700, 0, 0, 0);
        XMapWindow(display, hostWindow);
        XSync(display, False);
    }
    void TearDown() override {
        if (display != nullptr) {
            XDestroyWindow(display, hostWindow);
            XCloseDisplay(display);
        }
    }
    // The editor's window inside the host's: its size, or 0 x 0 without one.
    std::pair<unsigned, unsigned> childSize() {
        XSync(display, False);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::pair<unsigned, unsigned> size{0, 0};
        // The editor's window is the topmost child; the backdrop that paints
        // a host window larger than the editor lies under it.
        if (XQueryTree(display, hostWindow, &root, &parent, &children, &count) != 0 && count >= 1 && count <= 2) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(display, children[count - 1], &attributes);
            size = {static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height)};
        }
        if (children != nullptr) {
            XFree(children);
        }
        return size;
    }

    // Kept loaded: the editor's fonts fill fontconfig's process-wide caches,
    // which the leak check knows by their library's name.
    vst3test::Bundle bundle{true};
    VirtualDisplay server{"1024x768x24"};
    Display* display = nullptr;
    Window hostWindow = 0;
};

ViewRect sizeOf(IPlugView* view) {
    ViewRect size{};
    EXPECT_EQ(view->getSize(&size), kResultOk);
    return size;
}

TEST_F(EditorViewTest, OpensAtTheHostsScaleResizesThroughTheFrameAndSendsEdits) {
    struct Case {
        const char* title;
        float scale;
        int width;
        int height;
    };
    const Case cases[] = {{"100 %", 1.0f, 400, 309}, {"200 %", 2.0f, 800, 618}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        vst3test::Vst3Instance vst3(bundle.factory);
        ASSERT_TRUE(vst3.ready());
        EXPECT_EQ(vst3.controller->createView("no such view"), nullptr);
        IPlugView* view = vst3.controller->createView(kEditorViewType);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(vst3.controller->createView(kEditorViewType), nullptr) << "one editor per controller";
        EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
        EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
        EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);

        // Ardour's order: the frame, the content scale, then attached.
        HostFrame frame;
        ASSERT_EQ(view->setFrame(&frame), kResultOk);
        void* object = nullptr;
        ASSERT_EQ(view->queryInterface(&kIPlugViewContentScaleSupportIid, &object), kResultOk);
        auto* scaling = static_cast<IPlugViewContentScaleSupport*>(object);
        EXPECT_EQ(scaling->setContentScaleFactor(c.scale), kResultTrue);
        EXPECT_EQ(scaling->setContentScaleFactor(-1.0f), kResultFalse);
        void* parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(hostWindow));
        EXPECT_EQ(view->attached(parent, kPlatformTypeHWND), kInvalidArgument);
        EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kInvalidArgument);
        ASSERT_EQ(view->attached(parent, kPlatformTypeX11EmbedWindowID), kResultOk);
        EXPECT_EQ(view->attached(parent, kPlatformTypeX11EmbedWindowID), kResultFalse) << "already attached";
        ASSERT_EQ(frame.loop.timers.size(), 1u) << "a timer on the host's run loop";
        frame.run(5);
        const ViewRect size = sizeOf(view);
        EXPECT_EQ(size.right - size.left, c.width);
        EXPECT_EQ(size.bottom - size.top, c.height);
        EXPECT_EQ(childSize(), std::make_pair(unsigned(c.width), unsigned(c.height)));
        EXPECT_EQ(view->canResize(), kResultFalse);
        ViewRect asked{0, 0, 123, 45};
        EXPECT_EQ(view->checkSizeConstraint(&asked), kResultTrue);
        EXPECT_EQ(asked.right, c.width);

        // A click on the Process switch's right third, Off: an edit for the host.
        {
            XTestHand hand(server.displayName());
            ASSERT_NE(hand.display(), nullptr);
            hand.click(static_cast<int>(350 * c.scale), static_cast<int>(85 * c.scale));
        }
        frame.run(10);
        bool sentOff = false;
        for (const auto& edit : vst3.handler.edits) {
            sentOff = sentOff || (edit.kind == 'p' && edit.id == 0 && edit.value == 0.0);
        }
        EXPECT_TRUE(sentOff) << vst3.handler.edits.size() << " edits";
        EXPECT_EQ(vst3.controller->getParamNormalized(0), 0.0);

        // The host's scale changes: the editor asks the frame for its new size.
        const float other = c.scale == 1.0f ? 2.0f : 1.0f;
        frame.resizes.clear();
        EXPECT_EQ(scaling->setContentScaleFactor(other), kResultTrue);
        frame.run(3);
        ASSERT_EQ(frame.resizes.size(), 1u);
        EXPECT_EQ(frame.resizes[0].right - frame.resizes[0].left, static_cast<int>(400 * other));
        EXPECT_EQ(frame.resizes[0].bottom - frame.resizes[0].top, static_cast<int>(309 * other));
        EXPECT_EQ(childSize(), std::make_pair(unsigned(400 * other), unsigned(309 * other)));

        // Closing: the timer goes, and the window.
        EXPECT_EQ(view->removed(), kResultOk);
        EXPECT_TRUE(frame.loop.timers.empty());
        EXPECT_EQ(childSize(), std::make_pair(0u, 0u));
        EXPECT_EQ(view->setFrame(nullptr), kResultOk);
        scaling->release();
        view->release();
        // Released, another view may open.
        IPlugView* again = vst3.controller->createView(kEditorViewType);
        ASSERT_NE(again, nullptr);
        again->release();
    }
}

}  // namespace

namespace {

TEST_F(EditorViewTest, AProgramFromThePresetBarReachesTheProcessorWithTheEditorsTable) {
    vst3test::Vst3Instance vst3(bundle.factory);
    ASSERT_TRUE(vst3.ready());
    // Joined as a host joins them (Ardour through proxies of its own).
    void* object = nullptr;
    ASSERT_EQ(vst3.component->queryInterface(&kIConnectionPointIid, &object), kResultOk);
    auto* processorPoint = static_cast<IConnectionPoint*>(object);
    ASSERT_EQ(vst3.controller->queryInterface(&kIConnectionPointIid, &object), kResultOk);
    auto* controllerPoint = static_cast<IConnectionPoint*>(object);
    ASSERT_EQ(processorPoint->connect(controllerPoint), kResultOk);
    ASSERT_EQ(controllerPoint->connect(processorPoint), kResultOk);

    // The editor's table holds what the processor's does not (as after a
    // bank file loaded in the editor): program 1 renamed.
    std::vector<std::uint8_t> bytes = vst3.state();
    std::memcpy(bytes.data() + 12 + 53 + 72, "From a bank\0", 12);
    vst3test::MemoryStream stream(bytes);
    ASSERT_EQ(vst3.controller->setComponentState(&stream), kResultOk);

    IPlugView* view = vst3.controller->createView(kEditorViewType);
    ASSERT_NE(view, nullptr);
    HostFrame frame;
    view->setFrame(&frame);
    ASSERT_EQ(
        view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(hostWindow)), kPlatformTypeX11EmbedWindowID),
        kResultOk);
    frame.run(5);
    {
        // The preset bar's rocker, its right half: the next program.
        XTestHand hand(server.displayName());
        hand.click(292, 292);
    }
    frame.run(10);
    bool chose = false;
    for (const auto& edit : vst3.handler.edits) {
        chose = chose || (edit.kind == 'p' && edit.id == 21 && edit.value == 1.0 / 32);
    }
    EXPECT_TRUE(chose) << "the host is told of the program change";
    const std::vector<std::uint8_t> processorState = vst3.state();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(processorState.data() + 12 + 53 + 72)), "From a bank")
        << "the processor has the editor's table before the change reaches it";

    view->removed();
    view->setFrame(nullptr);
    view->release();
    controllerPoint->disconnect(processorPoint);
    processorPoint->disconnect(controllerPoint);
    controllerPoint->release();
    processorPoint->release();
}

}  // namespace
