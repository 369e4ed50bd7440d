// The UI module as a host meets it: lv2ui_descriptor from the bundle's
// KRVQuorval_ui.so, instantiated in a window of the test's own X server
// (Xvfb) with ui:parent and ui:resize, idled through ui:idleInterface while
// real pointer events (XTest) drag the Compression knob, which must arrive
// as writes of its port; a port value from the host is not written back.
#include "tests/lv2/test_environment.h"
#include "tests/support/virtual_display.h"

#include <gtest/gtest.h>
#include <lv2/ui/ui.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kCompressionPort = 7;

struct Host {
    std::vector<std::pair<std::uint32_t, float>> writes;
    int width = 0, height = 0;
    static void write(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                      const void* buffer) {
        if (size == sizeof(float) && protocol == 0) {
            static_cast<Host*>(controller)->writes.emplace_back(port, *static_cast<const float*>(buffer));
        }
    }
    static int resize(LV2UI_Feature_Handle handle, int width, int height) {
        static_cast<Host*>(handle)->width = width;
        static_cast<Host*>(handle)->height = height;
        return 0;
    }
};

void dragCompressionKnob(const std::string& display, std::atomic<bool>& done) {
    Display* x = XOpenDisplay(display.c_str());
    if (x != nullptr) {
        const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        pause(300);
        XTestFakeMotionEvent(x, 0, 200, 200, CurrentTime);
        XFlush(x);
        pause(100);
        XTestFakeButtonEvent(x, 1, True, CurrentTime);
        XFlush(x);
        pause(100);
        for (int step = 1; step <= 12; ++step) {
            XTestFakeMotionEvent(x, 0, 200, 200 - 5 * step, CurrentTime);
            XFlush(x);
            pause(30);
        }
        XTestFakeButtonEvent(x, 1, False, CurrentTime);
        XFlush(x);
        pause(300);
        XCloseDisplay(x);
    }
    done = true;
}

TEST(Lv2UiOnX11, OpensInTheHostsWindowAndTalksThroughThePorts) {
    VirtualDisplay server;
    ASSERT_FALSE(server.displayName().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.displayName().c_str(), 1);
    Display* display = XOpenDisplay(server.displayName().c_str());
    ASSERT_NE(display, nullptr);
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 309, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);

    void* module = dlopen(QUORVAL_LV2_UI_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(module, "lv2ui_descriptor"));
    ASSERT_NE(entry, nullptr);
    const LV2UI_Descriptor* ui = entry(0);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(entry(1), nullptr);
    EXPECT_STREQ(ui->URI, QUORVAL_LV2_URI "/ui");
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(ui->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);

    Host host;
    LV2UI_Resize resize{&host, &Host::resize};
    const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
    const LV2_Feature resizeFeature{LV2_UI__resize, &resize};
    const LV2_Feature* features[] = {&parentFeature, &resizeFeature, nullptr};
    const LV2_Feature* noParent[] = {&resizeFeature, nullptr};
    LV2UI_Widget widget = nullptr;
    // Without a window to live in, or for another plug-in, there is no UI.
    EXPECT_EQ(ui->instantiate(ui, QUORVAL_LV2_URI, "", Host::write, &host, &widget, noParent), nullptr);
    EXPECT_EQ(ui->instantiate(ui, "urn:other", "", Host::write, &host, &widget, features), nullptr);

    LV2UI_Handle handle = ui->instantiate(ui, QUORVAL_LV2_URI, "", Host::write, &host, &widget, features);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(host.width, 400);
    EXPECT_EQ(host.height, 309);
    Window root = 0, widgetParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget)), &root, &widgetParent, &children,
               &count);
    XFree(children);
    EXPECT_EQ(widgetParent, parent);

    // The host's first values, then its idle timer while the user drags.
    const float values[] = {2, 3, 5, 5, 0};
    for (std::uint32_t i = 0; i < 5; ++i) {
        ui->port_event(handle, 4 + i, sizeof(float), 0, &values[i]);
    }
    std::atomic<bool> done{false};
    std::thread user(dragCompressionKnob, server.displayName(), std::ref(done));
    const auto limit = Clock::now() + std::chrono::seconds(30);
    while (!done && Clock::now() < limit) {
        EXPECT_EQ(idle->idle(handle), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    user.join();
    idle->idle(handle);

    ASSERT_FALSE(host.writes.empty()) << "the drag wrote no port";
    for (const auto& [port, value] : host.writes) {
        EXPECT_EQ(port, kCompressionPort);
        EXPECT_GT(value, 5.0f);
    }
    // A host value the other way round: written back it is not.
    const std::size_t written = host.writes.size();
    const float fromHost = 1.25f;
    ui->port_event(handle, kCompressionPort, sizeof(float), 0, &fromHost);
    idle->idle(handle);
    EXPECT_EQ(host.writes.size(), written);

    ui->cleanup(handle);
    // The module stays loaded, as a host keeps it: fontconfig's process-wide
    // caches, which it leaves behind by design, are told apart from leaks
    // only while their library's code is mapped.
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

unsigned long pixelAt(Display* display, Window window, int x, int y) {
    unsigned long pixel = ~0ul;
    if (XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap)) {
        pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
    }
    return pixel;
}

// A host window wider and taller than the editor (Ardour's are wider): what
// the editor does not cover shows one colour of the panel's, not the host
// window's own background, and follows the host window when it grows.
TEST(Lv2UiOnX11, AHostWindowLargerThanTheEditorIsPaintedAroundIt) {
    VirtualDisplay server;
    ASSERT_FALSE(server.displayName().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.displayName().c_str(), 1);
    Display* display = XOpenDisplay(server.displayName().c_str());
    ASSERT_NE(display, nullptr);
    const unsigned long unpainted = WhitePixel(display, DefaultScreen(display));
    const Window parent =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 433, 340, 0, unpainted, unpainted);
    XMapWindow(display, parent);
    XSync(display, False);

    void* module = dlopen(QUORVAL_LV2_UI_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(module, "lv2ui_descriptor"));
    ASSERT_NE(entry, nullptr);
    const LV2UI_Descriptor* ui = entry(0);
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(ui->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);
    Host host;
    const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
    const LV2_Feature* features[] = {&parentFeature, nullptr};  // and no ui:resize
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle handle = ui->instantiate(ui, QUORVAL_LV2_URI, "", Host::write, &host, &widget, features);
    ASSERT_NE(handle, nullptr);
    const auto editorWindow = static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget));
    const auto idleFor = [&](int ms) {
        for (int i = 0; i < ms / 10; ++i) {
            idle->idle(handle);
            XSync(display, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    idleFor(300);

    const unsigned long backdrop = pixelAt(display, parent, 420, 10);
    EXPECT_NE(backdrop, unpainted) << "the strip right of the editor is not painted";
    for (const auto& [x, y] : {std::pair{401, 5}, std::pair{432, 150}, std::pair{410, 339}, std::pair{5, 330}}) {
        EXPECT_EQ(pixelAt(display, parent, x, y), backdrop) << x << ", " << y;
    }
    // The editor stays on top of it.
    for (const auto& [x, y] : {std::pair{200, 20}, std::pair{399, 150}, std::pair{5, 300}}) {
        EXPECT_EQ(pixelAt(display, parent, x, y), pixelAt(display, editorWindow, x, y)) << x << ", " << y;
    }

    // The host window grows: the backdrop follows.
    XResizeWindow(display, parent, 520, 360);
    XSync(display, False);
    idleFor(300);
    EXPECT_EQ(pixelAt(display, parent, 515, 355), backdrop);

    ui->cleanup(handle);
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

}  // namespace
