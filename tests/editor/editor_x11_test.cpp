// The editor as a user meets it: an X server of its own (Xvfb), a host
// window, KRVQuorval.so loaded through its entry and its editor opened with
// effEditOpen. Real pointer events (XTest) drag the Compression knob and
// press the rocker; the host hears the edit gesture and the program change,
// and the window shows exactly what the headless rendering shows.
#include "editor/adeditor.h"
#include "platform/vst/aeffect.h"
#include "plugin/autocomp.h"
#include "platform/vstgui/headless_host.h"
#include "tests/plugin/recording_host.h"
#include "tests/support/virtual_display.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/xtest_hand.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What the user does, on a connection of its own, while the host's thread
// sits in the plug-in's modal loops.
void userActions(const std::string& display, std::atomic<bool>& done) {
    XTestHand hand(display);
    if (hand.display() == nullptr) {
        done = true;
        return;
    }
    // Each of the hand's moves pauses 30 ms after itself, each press or release 50 ms.
    const auto pause = XTestHand::pause;
    pause(300);
    // Compression knob: press at its centre and drag 60 pixels up.
    hand.moveTo(200, 200);
    pause(70);
    hand.button(true);
    pause(50);
    for (int step = 1; step <= 12; ++step) {
        hand.moveTo(200, 200 - 5 * step);
    }
    pause(100);
    hand.button(false);
    pause(250);
    // The rocker's right half: the next program.
    hand.moveTo(296, 292);
    pause(70);
    hand.button(true);
    pause(100);
    hand.button(false);
    pause(150);
    hand.moveTo(5, 5);  // off every control, so nothing stays highlighted
    pause(270);
    done = true;
}

std::vector<HostCall> edits(const std::vector<HostCall>& calls) {
    std::vector<HostCall> result;
    for (const HostCall& call : calls) {
        if (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterEndEdit ||
            call.opcode == audioMasterAutomate) {
            result.push_back(call);
        }
    }
    return result;
}

// The host's idle timer while the user acts on a thread of their own (the
// actions set `done` at their end), then a few idle calls more.
void idleWhileTheUserActs(AEffect* effect, const std::function<void(std::atomic<bool>&)>& actions) {
    std::atomic<bool> done{false};
    std::thread user(actions, std::ref(done));
    const auto limit = Clock::now() + std::chrono::seconds(30);
    while (!done && Clock::now() < limit) {
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    user.join();
    for (int i = 0; i < 5; ++i) {
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    }
}

// The host's window, mapped, of this size.
Window hostWindowOf(Display* display, unsigned width, unsigned height) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

// A new effect from the built module through its entry, as a host makes one.
AEffect* effectFromModule() {
    void* library = dlopen(QUORVAL_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        ADD_FAILURE() << dlerror();
        return nullptr;
    }
    auto entry = reinterpret_cast<VstPluginMainProc>(dlsym(library, "VSTPluginMain"));
    return entry != nullptr ? entry(RecordingHost::callback) : nullptr;
}

// The editor's window: the host window's only child.
Window onlyChild(Display* display, Window parent) {
    Window root = 0, grandParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, parent, &root, &grandParent, &children, &count);
    const Window child = count == 1 ? children[0] : 0;
    XFree(children);
    return child;
}

// How many pixels of the window differ from `reference`'s editor opened
// headless at `percent` (-1 when the window cannot be read); the headless
// picture also goes to `png` when one is named.
long pixelsDifferingFromHeadless(Display* display, Window window, AutoComp& reference, int percent,
                                 const char* png = nullptr) {
    VSTGUI::HeadlessHost headless;
    auto* referenceEditor = static_cast<ADEditor*>(reference.getEditor());
    referenceEditor->setSizeChoice(percent, false);
    if (!referenceEditor->open(headless.window())) {
        return -1;
    }
    referenceEditor->idle();
    const VSTGUI::PixelSurface& expected = headless.snapshot();
    if (png != nullptr) {
        headless.writePng(png);
    }
    XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(expected.width()),
                             static_cast<unsigned>(expected.height()), AllPlanes, ZPixmap);
    long differing = -1;
    if (shot != nullptr) {
        differing = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                differing += (XGetPixel(shot, x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
            }
        }
        XDestroyImage(shot);
    }
    referenceEditor->close();
    return differing;
}

}  // namespace

TEST(EditorOnX11, PointerDragsTheKnobPressesTheRockerAndTheWindowMatchesTheHeadlessPicture) {
    VirtualDisplay server;
    ASSERT_FALSE(server.displayName().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.displayName().c_str(), 1);

    Display* display = XOpenDisplay(server.displayName().c_str());
    ASSERT_NE(nullptr, display);
    const Window hostWindow = hostWindowOf(display, 400, 309);

    RecordingHost host;
    AEffect* effect = effectFromModule();
    ASSERT_NE(nullptr, effect);
    const auto dispatch = [&](VstInt32 opcode, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
    };
    dispatch(effOpen);
    ASSERT_EQ(1, dispatch(effEditOpen, reinterpret_cast<void*>(hostWindow)));
    host.calls.clear();

    idleWhileTheUserActs(effect, [&](std::atomic<bool>& done) { userActions(server.displayName(), done); });

    // The drag: one gesture on parameter 5 that moved it, every value on a frame.
    const auto told = edits(host.calls);
    std::size_t at = 0;
    while (at < told.size() && told[at].opcode != audioMasterBeginEdit) {
        ++at;
    }
    ASSERT_LT(at, told.size());
    EXPECT_EQ(5, told[at].index);
    std::size_t moved = 0;
    std::size_t endEdit = at + 1;
    for (; endEdit < told.size() && told[endEdit].opcode != audioMasterEndEdit; ++endEdit) {
        EXPECT_EQ(audioMasterAutomate, told[endEdit].opcode);
        EXPECT_EQ(5, told[endEdit].index);
        EXPECT_EQ(told[endEdit].opt * 40.0f, static_cast<float>(static_cast<int>(told[endEdit].opt * 40.0f + 0.5f)));
        moved += told[endEdit].opt > 0.5f;
    }
    ASSERT_LT(endEdit, told.size());
    EXPECT_EQ(5, told[endEdit].index);
    EXPECT_GT(moved, 0u);

    // The rocker: twelve begin-edit, automate, automate, end-edit sequences.
    std::vector<HostCall> program(told.begin() + static_cast<long>(endEdit) + 1, told.end());
    while (!program.empty() && program.front().opcode == audioMasterAutomate) {
        program.erase(program.begin());  // the drag's last report after its end
    }
    ASSERT_EQ(48u, program.size());
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(audioMasterBeginEdit, program[4 * i].opcode);
        EXPECT_EQ(audioMasterAutomate, program[4 * i + 1].opcode);
        EXPECT_EQ(audioMasterAutomate, program[4 * i + 2].opcode);
        EXPECT_EQ(audioMasterEndEdit, program[4 * i + 3].opcode);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(i, program[4 * i + k].index);
        }
    }
    char name[64] = {};
    effect->dispatcher(effect, effGetProgramName, 0, 0, name, 0.0f);
    EXPECT_STREQ("Default", name);

    // The window's pixels against the same state rendered headless.
    const Window editorWindow = onlyChild(display, hostWindow);
    ASSERT_NE(0u, editorWindow);
    AutoComp reference(RecordingHost::callback);
    reference.selectProgram(1);
    EXPECT_EQ(0, pixelsDifferingFromHeadless(display, editorWindow, reference, 100, "editor-headless.png"))
        << "pixels differ between the X11 window and the headless rendering";

    dispatch(effEditClose);
    dispatch(effClose);
    XDestroyWindow(display, hostWindow);
    XCloseDisplay(display);
}

namespace {

// A drag with the left button from one window pixel to another, on a connection of its own.
void dragOnDisplay(const std::string& display, int x, int fromY, int toY, std::atomic<bool>& done) {
    XTestHand hand(display);
    if (hand.display() != nullptr) {
        // Each of the hand's moves pauses 30 ms after itself, each press or release 50 ms.
        const auto pause = XTestHand::pause;
        pause(300);
        hand.moveTo(x, fromY);
        pause(70);
        hand.button(true);
        pause(50);
        for (int step = 1; step <= 12; ++step) {
            hand.moveTo(x, fromY + (toY - fromY) * step / 12);
        }
        pause(100);
        hand.button(false);
        hand.moveTo(5, 5);
        pause(220);
    }
    done = true;
}

}  // namespace

// A host that sends its content scale factor: the editor opens at 200 %,
// a drag of 60 panel pixels (120 window pixels) moves the knob as at 100 %,
// the window shows the headless 200 % picture, and a new factor while open
// resizes the window and asks the host to resize its own.
TEST(EditorOnX11, HostScaleFactorSizesTheWindowAndTheDragKeepsItsFeel) {
    VirtualDisplay server("1024x768x24");  // room for the 200 % window
    ASSERT_FALSE(server.displayName().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.displayName().c_str(), 1);
    Display* display = XOpenDisplay(server.displayName().c_str());
    ASSERT_NE(nullptr, display);
    const Window hostWindow = hostWindowOf(display, 800, 618);

    RecordingHost host;
    AEffect* effect = effectFromModule();
    ASSERT_NE(nullptr, effect);
    const auto dispatch = [&](VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                              float opt = 0.0f) { return effect->dispatcher(effect, opcode, index, value, ptr, opt); };
    const auto sendScale = [&](float factor) {
        return dispatch(effVendorSpecific, fourCharId('P', 'r', 'e', 'S'), fourCharId('A', 'e', 'C', 's'), nullptr,
                        factor);
    };
    dispatch(effOpen);
    EXPECT_EQ(1, sendScale(2.0f));
    ERect* rect = nullptr;
    ASSERT_EQ(1, dispatch(effEditGetRect, 0, 0, &rect));
    EXPECT_EQ(800, rect->right);
    EXPECT_EQ(618, rect->bottom);
    EXPECT_EQ(1, dispatch(effCanDo, 0, 0, const_cast<char*>("supportsViewDpiScaling")));
    ASSERT_EQ(1, dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(hostWindow)));

    const Window editorWindow = onlyChild(display, hostWindow);
    ASSERT_NE(0u, editorWindow);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, editorWindow, &attributes);
    EXPECT_EQ(800, attributes.width);
    EXPECT_EQ(618, attributes.height);

    const float before = effect->getParameter(effect, 5);
    idleWhileTheUserActs(effect,
                         [&](std::atomic<bool>& done) { dragOnDisplay(server.displayName(), 400, 400, 280, done); });
    // 60 panel pixels up at 1000 x 0.5 pixels per range: 0.24 of the range, on the knob's 1/40 steps
    EXPECT_FLOAT_EQ(std::round((before + 0.24f) * 40.0f) / 40.0f, effect->getParameter(effect, 5));

    AutoComp reference(RecordingHost::callback);
    reference.setParameter(5, effect->getParameter(effect, 5));
    EXPECT_EQ(0, pixelsDifferingFromHeadless(display, editorWindow, reference, 200))
        << "pixels differ between the X11 window and the headless rendering at 200 %";

    host.calls.clear();
    EXPECT_EQ(1, sendScale(1.5f));
    XSync(display, False);
    XGetWindowAttributes(display, editorWindow, &attributes);
    EXPECT_EQ(600, attributes.width);
    EXPECT_EQ(464, attributes.height);
    bool asked = false;
    for (const HostCall& call : host.calls) {
        asked = asked || (call.opcode == audioMasterSizeWindow && call.index == 600 && call.value == 464);
    }
    EXPECT_TRUE(asked) << "the host was not asked to resize its window";

    dispatch(effEditClose);
    dispatch(effClose);
    XDestroyWindow(display, hostWindow);
    XCloseDisplay(display);
}
