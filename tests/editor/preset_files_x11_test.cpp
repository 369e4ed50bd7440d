// The preset bar's file buttons on a desktop without zenity or kdialog: an
// X server of its own (Xvfb), KRVQuorval.so's editor in a host window, no
// dialog tool on PATH, and a user on a connection of its own who works the
// built-in chooser and message window with XTest while the host's thread
// sits in them. Loads a preset from a nested folder, saves a bank under a
// new name, replaces it, declines to replace it, cancels, and reads the
// message about a broken file.
#include "platform/vst/aeffect.h"
#include "presets/bank_file.h"
#include "presets/cprogram.h"
#include "platform/vstgui/file_chooser_panel.h"
#include "presets/preset_file.h"
#include "tests/support/virtual_display.h"
#include "platform/os/whole_file_io.h"
#include "tests/platform/os/scratch_directory.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/support/xtest_hand.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using VSTGUI::CPoint;
using VSTGUI::CRect;

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// It resizes its window when the editor asks (sendScale below does it).
VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : opcode == audioMasterSizeWindow ? 1 : 0;
}

// The user's hand, with eyes for windows by their titles.
class User : public XTestHand {
public:
    explicit User(const std::string& display) : XTestHand(display), x(this->display()) {}
    void doubleClick(const CPoint& at) {
        click(at.x, at.y);
        click(at.x, at.y);
        pause(200);
    }
    // The top-left corner of the mapped top-level window titled `title`,
    // waited for up to three seconds; nullopt when it does not come.
    std::optional<CPoint> waitForWindow(const std::string& title) {
        for (int i = 0; i < 300; ++i) {
            if (auto found = window(title)) {
                pause(100);  // drawn and focused
                return found->getTopLeft();
            }
            pause(10);
        }
        return std::nullopt;
    }
    // What a shown window tells the window manager: the window it is
    // transient for, and whether its Motif hints leave out minimise and
    // maximise.
    struct Manners {
        Window transientFor = 0;
        bool noMinimiseOrMaximise = false;
    };
    Manners manners(const std::string& title) {
        Manners found;
        const Window window = windowId(title);
        if (window == 0) {
            return found;
        }
        XGetTransientForHint(x, window, &found.transientFor);
        const Atom motif = XInternAtom(x, "_MOTIF_WM_HINTS", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, window, motif, 0, 5, False, AnyPropertyType, &type, &format, &items, &left, &data) ==
                Success &&
            data != nullptr) {
            const auto* hints = reinterpret_cast<const long*>(data);
            constexpr long kMinimise = 8;
            constexpr long kMaximise = 16;
            found.noMinimiseOrMaximise = items >= 2 && (hints[0] & 1) != 0 && (hints[1] & (kMinimise | kMaximise)) == 0;
            XFree(data);
        }
        return found;
    }
    // The window titled `title` on the screen, if it is shown.
    std::optional<CRect> window(const std::string& title) {
        const Window found = windowId(title);
        XWindowAttributes attributes{};
        if (found == 0 || XGetWindowAttributes(x, found, &attributes) == 0) {
            return std::nullopt;
        }
        return CRect(attributes.x, attributes.y, attributes.x + attributes.width, attributes.y + attributes.height);
    }
    // The mapped top-level window titled `title`, 0 for none.
    Window windowId(const std::string& title) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count && found == 0; ++i) {
                char* name = nullptr;
                XWindowAttributes attributes{};
                if (XFetchName(x, children[i], &name) != 0 && name != nullptr) {
                    if (title == name && XGetWindowAttributes(x, children[i], &attributes) != 0 &&
                        attributes.map_state == IsViewable) {
                        found = children[i];
                    }
                    XFree(name);
                }
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }
    bool waitUntilGone(const std::string& title) {
        for (int i = 0; i < 300; ++i) {
            if (!window(title)) {
                return true;
            }
            pause(10);
        }
        return false;
    }

private:
    Display* x;
};

// Where the chooser showing `folder` has entry `index`, on the screen.
CPoint entryOnScreen(const CPoint& window, const std::string& folder, const std::vector<std::string>& extensions,
                     bool save, long index) {
    VSTGUI::FileChooserRequest request;
    request.folder = folder;
    request.extensions = extensions;
    request.save = save;
    const VSTGUI::FileChooserPanel layout(request);
    const CRect row = layout.entryRect(index);
    return {window.x + row.left + 20, window.y + (row.top + row.bottom) / 2};
}

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PresetFilesOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server.displayName().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server.displayName().c_str(), 1);
        // No dialog tool to be found: the built-in windows must open.
        setenv("PATH", emptyFolder.path().c_str(), 1);

        nested = scratch.path() / "Presets" / "Nested";
        std::filesystem::create_directories(nested);
        std::filesystem::create_directories(scratch.path() / "Banks");
        CProgram kick;
        kick.setName("Kick");
        kick.setParameter(6, 0.25f);
        ASSERT_TRUE(quorval::writeFileAtomically((nested / "Kick.KRV").string(), quorval::writePresetFile(kick)));
        std::ofstream(nested / "broken.krv") << "not a preset at all";
        std::ofstream(scratch.path() / "Presets" / ".hidden.krv") << "x";

        // The editor starts in the user's home folder, never in the host's
        // working folder (here an empty one).
        previousHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
        setenv("HOME", scratch.path().c_str(), 1);
        previousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(emptyFolder.path());

        display = XOpenDisplay(server.displayName().c_str());
        ASSERT_NE(display, nullptr);
        hostWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 309, 0, 0, 0);
        XMapWindow(display, hostWindow);
        XSync(display, False);
        library = dlopen(QUORVAL_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto entry = reinterpret_cast<VstPluginMainProc>(dlsym(library, "VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
        effect = entry(quietHost);
        ASSERT_NE(effect, nullptr);
        dispatch(effOpen);
        ASSERT_EQ(1, dispatch(effEditOpen, 0, reinterpret_cast<void*>(hostWindow)));
    }
    void TearDown() override {
        if (effect != nullptr) {
            dispatch(effEditClose);
            dispatch(effClose);
        }
        if (display != nullptr) {
            XDestroyWindow(display, hostWindow);
            XCloseDisplay(display);
        }
        if (!previousDirectory.empty()) {
            std::filesystem::current_path(previousDirectory);
        }
        setenv("HOME", previousHome.c_str(), 1);
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, index, 0, ptr, 0.0f);
    }
    // The host's content scale factor, sent while the editor is open.
    void sendScale(float factor) {
        effect->dispatcher(effect, effVendorSpecific, fourCharId('P', 'r', 'e', 'S'), fourCharId('A', 'e', 'C', 's'),
                           nullptr, factor);
        XResizeWindow(display, hostWindow, static_cast<unsigned>(400 * factor), static_cast<unsigned>(309 * factor));
        XSync(display, False);
    }
    std::string programName() {
        char name[64] = {};
        dispatch(effGetProgramName, 0, name);
        return name;
    }
    void renameProgram(const char* name) { dispatch(effSetProgramName, 0, const_cast<char*>(name)); }

    // The user acts (on a thread of their own) while the host's idle timer
    // runs; false when a window they waited for did not come or go.
    bool userDoes(const std::function<bool(User&)>& actions) {
        std::atomic<bool> done{false};
        bool ok = false;
        std::thread user([&] {
            User hand(server.displayName());
            ok = actions(hand);
            if (!ok) {
                hand.key(XK_Escape);  // whatever is still open, so the host's thread comes back
                hand.key(XK_Escape);
            }
            done = true;
        });
        const auto limit = Clock::now() + std::chrono::seconds(20);
        auto last = Clock::now();
        while (!done && Clock::now() < limit) {
            dispatch(effEditIdle);
            ++idleCalls;
            const auto now = Clock::now();
            longestIdleGap = std::max(longestIdleGap, now - last);
            last = now;
            pause(10);
        }
        user.join();
        // A dialog's answer is taken at the next idle calls.
        for (int i = 0; i < 5; ++i) {
            dispatch(effEditIdle);
            pause(10);
        }
        return ok;
    }

    // Counted by the host's thread; read by the user's.
    std::atomic<int> idleCalls{0};
    // The host's longest wait between two idle calls returning.
    Clock::duration longestIdleGap{};

    VirtualDisplay server{"1024x768x24"};  // room for the editor at 200 %
    ScratchDirectory scratch;
    ScratchDirectory emptyFolder;
    std::filesystem::path nested;
    std::filesystem::path previousDirectory;
    std::string previousHome;
    Display* display = nullptr;
    Window hostWindow = 0;
    void* library = nullptr;
    AEffect* effect = nullptr;
};

constexpr CPoint kLoadPreset{125, 285};
constexpr CPoint kSaveBank{61, 301};
const std::vector<std::string> kPresets{"krv"};
const std::vector<std::string> kBanks{"krb"};

TEST_F(PresetFilesOnX11, BuiltInChooserLoadsSavesReplacesCancelsAndShowsTheMessage) {
    const std::string top = scratch.path().string() + "/";
    const std::string presets = top + "Presets/";
    const std::string inNested = nested.string() + "/";

    // Load: into Presets, into Nested, Kick.KRV, each by a double click. The
    // host's thread keeps calling the editor's idle while the chooser is open.
    int idlesWhileOpen = 0;
    ASSERT_TRUE(userDoes([&](User& user) {
        user.click(kLoadPreset.x, kLoadPreset.y);
        const auto window = user.waitForWindow("Select preset to load...");
        if (!window) {
            return false;
        }
        const int before = idleCalls;
        user.doubleClick(entryOnScreen(*window, top, kPresets, false, 2));      // .. Banks Presets
        user.doubleClick(entryOnScreen(*window, presets, kPresets, false, 1));  // .. Nested (.hidden.krv hidden)
        idlesWhileOpen = idleCalls - before;
        user.doubleClick(entryOnScreen(*window, inNested, kPresets, false, 2));  // .. broken.krv Kick.KRV
        return user.waitUntilGone("Select preset to load...");
    }));
    EXPECT_GT(idlesWhileOpen, 10) << "the host's thread waited inside the dialog";
    std::printf("longest gap between the host's idle calls while the chooser was open: %.1f ms\n",
                std::chrono::duration<double, std::milli>(longestIdleGap).count());
    EXPECT_EQ("Kick", programName());
    EXPECT_FLOAT_EQ(0.25f, effect->getParameter(effect, 6));

    // Save the bank under a new name, typed; it lands in the folder last used.
    const std::filesystem::path bank = nested / "mixes.krb";
    ASSERT_TRUE(userDoes([&](User& user) {
        user.click(kSaveBank.x, kSaveBank.y);
        if (!user.waitForWindow("Save bank as...")) {
            return false;
        }
        user.type("mixes");
        user.key(XK_Return);
        return user.waitUntilGone("Save bank as...");
    }));
    ASSERT_EQ(2381u, contentsOf(bank).size());
    EXPECT_NE(std::string::npos, contentsOf(bank).find("Kick"));

    // Again under the name it proposes now: replaced after the question.
    renameProgram("Replaced");
    ASSERT_TRUE(userDoes([&](User& user) {
        user.click(kSaveBank.x, kSaveBank.y);
        if (!user.waitForWindow("Save bank as...")) {
            return false;
        }
        user.key(XK_Return);  // mixes.krb: the question
        user.key(XK_Return);  // Replace
        return user.waitUntilGone("Save bank as...");
    }));
    EXPECT_NE(std::string::npos, contentsOf(bank).find("Replaced"));

    // Declined, then cancelled: the file stays as it was.
    renameProgram("Declined");
    ASSERT_TRUE(userDoes([&](User& user) {
        user.click(kSaveBank.x, kSaveBank.y);
        if (!user.waitForWindow("Save bank as...")) {
            return false;
        }
        user.key(XK_Return);
        user.key(XK_Escape);  // not replaced: back in the chooser
        user.key(XK_Escape);  // cancelled
        return user.waitUntilGone("Save bank as...");
    }));
    EXPECT_NE(std::string::npos, contentsOf(bank).find("Replaced"));
    EXPECT_EQ(std::string::npos, contentsOf(bank).find("Declined"));

    // The Cancel button of the load chooser changes nothing.
    ASSERT_TRUE(userDoes([&](User& user) {
        user.click(kLoadPreset.x, kLoadPreset.y);
        const auto window = user.waitForWindow("Select preset to load...");
        if (!window) {
            return false;
        }
        VSTGUI::FileChooserRequest request;
        const CRect cancel = VSTGUI::FileChooserPanel(request).cancelButton();
        user.click(window->x + (cancel.left + cancel.right) / 2, window->y + (cancel.top + cancel.bottom) / 2);
        return user.waitUntilGone("Select preset to load...");
    }));
    EXPECT_EQ("Declined", programName());

    // A broken file: the message comes in a window of its own; Enter closes it.
    std::optional<CRect> message;
    User::Manners messageManners;
    ASSERT_TRUE(userDoes([&](User& user) {
        user.click(kLoadPreset.x, kLoadPreset.y);
        const auto window = user.waitForWindow("Select preset to load...");
        if (!window) {
            return false;
        }
        user.doubleClick(entryOnScreen(*window, inNested, kPresets, false, 1));
        if (!user.waitForWindow("Error...")) {
            return false;
        }
        message = user.window("Error...");
        messageManners = user.manners("Error...");
        user.key(XK_Return);
        return user.waitUntilGone("Error...");
    }));
    // A dialog of the editor's: transient for the host's window, centred on
    // the editor, and framed without minimise or maximise.
    ASSERT_TRUE(message);
    EXPECT_EQ(messageManners.transientFor, hostWindow);
    EXPECT_TRUE(messageManners.noMinimiseOrMaximise);
    EXPECT_NEAR((message->left + message->right) / 2, 200, 2);
    EXPECT_NEAR((message->top + message->bottom) / 2, 309 / 2, 2);
    EXPECT_EQ("Declined", programName());
    EXPECT_EQ(3, std::distance(std::filesystem::directory_iterator(nested), std::filesystem::directory_iterator()))
        << "Kick.KRV, broken.krv and mixes.krb, nothing else";
}

// A host that closes the editor while the chooser is open: the chooser
// closes too, nothing is applied, and the editor opens again as before.
TEST_F(PresetFilesOnX11, ClosingTheEditorClosesAnOpenChooserAndAppliesNothing) {
    renameProgram("Before");
    std::atomic<bool> chooserShown{false};
    std::atomic<bool> editorClosed{false};
    bool chooserGone = false;
    std::thread user([&] {
        User hand(server.displayName());
        hand.click(kLoadPreset.x, kLoadPreset.y);
        chooserShown = hand.waitForWindow("Select preset to load...").has_value();
        while (chooserShown && !editorClosed) {
            pause(10);
        }
        chooserGone = hand.waitUntilGone("Select preset to load...");
    });
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (!chooserShown && Clock::now() < limit) {
        dispatch(effEditIdle);
        pause(10);
    }
    const bool shown = chooserShown;
    dispatch(effEditClose);
    editorClosed = true;
    user.join();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(chooserGone);
    EXPECT_EQ("Before", programName());
    ASSERT_EQ(1, dispatch(effEditOpen, 0, reinterpret_cast<void*>(hostWindow)));
    dispatch(effEditIdle);
}

// With the editor at 200 % the chooser's window is twice its 100 % size.
TEST_F(PresetFilesOnX11, ChooserWindowAt200IsTwiceTheSize) {
    std::optional<CRect> shown[2];
    const float factors[2] = {1.0f, 2.0f};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(factors[i]);
        sendScale(factors[i]);
        ASSERT_TRUE(userDoes([&](User& user) {
            user.click(static_cast<int>(kLoadPreset.x * factors[i]), static_cast<int>(kLoadPreset.y * factors[i]));
            if (!user.waitForWindow("Select preset to load...")) {
                return false;
            }
            shown[i] = user.window("Select preset to load...");
            user.key(XK_Escape);
            return user.waitUntilGone("Select preset to load...");
        }));
        ASSERT_TRUE(shown[i].has_value());
    }
    EXPECT_EQ(2 * shown[0]->width(), shown[1]->width());
    EXPECT_EQ(2 * shown[0]->height(), shown[1]->height());
}

}  // namespace
