#include "tests/windows/editor_scenario.h"

#if defined(_WIN32)
#include "tests/windows/host_checks.h"

#include <windows.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#endif

namespace host {

#if defined(_WIN32)
namespace {

constexpr VstInt32 kCompression = 5;
// The Compression knob's centre in the editor window.
constexpr int kKnobX = 200;
constexpr int kKnobY = 200;
constexpr int kMoves = 10;
constexpr int kMoveStep = 10;  // pixels upwards per move
// With the knob's drag scale of 0.5 a pixel upwards adds 2/500; from 0.5 the
// editor snaps each position onto one of the 41 frames: the frame numbers
// after each move.
constexpr int kFramesAfterMove[kMoves] = {22, 23, 25, 26, 28, 30, 31, 33, 34, 36};

struct Event {
    VstInt32 opcode;
    VstInt32 index;
    float value;
};

// Written on the user-interface thread only; read there after the drag.
std::vector<Event> events;
// Read by the thread that posts the pointer messages.
std::atomic<int> compressionEditsBegun{0};
std::atomic<int> compressionEditsEnded{0};
std::atomic<int> lastCompressionFrame{-1};
std::atomic<int> hostIdleCalls{0};

VstIntPtr editorHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
    switch (opcode) {
        case audioMasterVersion: return 2400;
        case audioMasterSizeWindow: return 1;  // a host that sends a scale factor resizes its window
        case audioMasterIdle: ++hostIdleCalls; return 0;
        case audioMasterAutomate:
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
            events.push_back({opcode, index, opt});
            if (index == kCompression) {
                if (opcode == audioMasterAutomate) {
                    lastCompressionFrame = static_cast<int>(std::lround(opt * 40.0f));
                } else if (opcode == audioMasterBeginEdit) {
                    ++compressionEditsBegun;
                } else {
                    ++compressionEditsEnded;
                }
            }
            return 0;
        default: return 0;
    }
}

template <typename Condition>
bool waitFor(Condition condition, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > milliseconds) {
            return false;
        }
        Sleep(1);
    }
    return true;
}

struct Drag {
    HWND child;
    bool started = false;
    int movesFollowed = 0;
};

// The knob's drag loop runs inside the dispatch of the press, on the
// user-interface thread, so that thread cannot post the moves itself. This
// thread posts them one at a time, each once the previous one has moved the
// knob: every position is then seen by a poll of the drag, as the pointer of
// a slow hand would be.
DWORD WINAPI postTheDrag(void* parameter) {
    auto* drag = static_cast<Drag*>(parameter);
    drag->started = waitFor([] { return compressionEditsBegun > 0; }, 5000);
    for (int move = 1; drag->started && move <= kMoves; ++move) {
        PostMessageA(drag->child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(kKnobX, kKnobY - move * kMoveStep));
        const int frame = kFramesAfterMove[move - 1];
        if (!waitFor([frame] { return lastCompressionFrame == frame; }, 3000)) {
            break;
        }
        drag->movesFollowed = move;
    }
    PostMessageA(drag->child, WM_LBUTTONUP, 0, MAKELPARAM(kKnobX, kKnobY - kMoves * kMoveStep));
    if (!waitFor([] { return compressionEditsEnded > 0; }, 5000)) {
        // The user-interface thread is still in the drag loop and will not
        // come back: say so instead of hanging until the test's timeout.
        std::fprintf(stderr, "FAILED: the release does not end the drag\n");
        std::fflush(stderr);
        ExitProcess(1);
    }
    return 0;
}

void pumpAndIdle(AEffect* effect, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        dispatch(effect, effEditIdle);
        Sleep(5);
    }
}

HWND makeHostWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = "QuorvalScenarioHost";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "QuorvalScenarioHost", "KRV Quorval", WS_POPUP | WS_VISIBLE, 0, 0, 420, 340, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

// The automated Compression values between the drag's begin and end edit,
// without repeats (the editor reports at every poll).
std::vector<float> compressionDuringTheDrag() {
    std::vector<float> values;
    bool inside = false;
    for (const Event& event : events) {
        if (event.index != kCompression) {
            continue;
        }
        if (event.opcode == audioMasterBeginEdit) {
            inside = true;
        } else if (event.opcode == audioMasterEndEdit) {
            break;
        } else if (inside && (values.empty() || values.back() != event.value)) {
            values.push_back(event.value);
        }
    }
    return values;
}

// Runs `poster` on a thread of its own while this thread dispatches the
// messages (and the modal loops inside them) and idles, until it ends.
bool pumpWhilePosting(AEffect* effect, LPTHREAD_START_ROUTINE poster, void* parameter, const char* what) {
    HANDLE thread = CreateThread(nullptr, 0, poster, parameter, 0, nullptr);
    if (!check(thread != nullptr, what)) {
        return false;
    }
    while (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) {
        pumpAndIdle(effect, 1);
    }
    CloseHandle(thread);
    pumpAndIdle(effect, 5);
    return true;
}

void dragTheCompressionKnob(AEffect* effect, HWND host) {
    HWND child = GetWindow(host, GW_CHILD);
    if (!check(child != nullptr, "the editor made a child window of the host's")) {
        return;
    }
    RECT client{};
    GetClientRect(child, &client);
    check(client.right == 400 && client.bottom == 309, "the editor's window is 400 x 309");

    events.clear();
    PostMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kKnobX, kKnobY));
    Drag drag{child};
    // The press is dispatched here, and the drag runs inside that dispatch.
    if (!pumpWhilePosting(effect, &postTheDrag, &drag, "a thread to post the drag")) {
        return;
    }

    check(drag.started, "the press starts a drag of the Compression knob");
    checkEqual(drag.movesFollowed, kMoves, "the knob follows every posted move");
    int begun = 0;
    int ended = 0;
    for (const Event& event : events) {
        begun += event.opcode == audioMasterBeginEdit ? 1 : 0;
        ended += event.opcode == audioMasterEndEdit ? 1 : 0;
        check(event.index == kCompression, "only parameter 5 is edited, not " + std::to_string(event.index));
    }
    checkEqual(begun, 1, "one begin edit");
    checkEqual(ended, 1, "one end edit");

    std::vector<float> values = compressionDuringTheDrag();
    if (!values.empty() && values.front() == 0.5f) {
        values.erase(values.begin());  // a poll before the first move
    }
    std::vector<float> expected;
    for (int frame : kFramesAfterMove) {
        expected.push_back(static_cast<float>(frame) / 40.0f);
    }
    std::printf("drag: %zu host calls, %zu distinct values, parameter 5 now %.4f\n", events.size(), values.size(),
                static_cast<double>(effect->getParameter(effect, kCompression)));
    check(values == expected, "the automated values step through the drag's frames to 0.9");
    checkEqual(effect->getParameter(effect, kCompression), 0.9f, "parameter 5 is 0.9 after the drag");
    checkEqual(dispatchText(effect, effGetParamDisplay, kCompression), std::string("9.00"),
               "the host shows Compression 9.00");
}

// The program menu's control in the editor window (panel pixels), and the
// keys that pick the fourth entry (program 2, after the separator) of the
// system's menu.
constexpr RECT kMenuControl{254, 285, 264, 299};
constexpr int kMenuX = 259;
constexpr int kMenuY = 292;
const std::vector<WPARAM> kMenuKeys{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN};

struct MenuVisit {
    std::vector<WPARAM> keys;  // posted once the menu is open
    bool opened = false;
    int idleCallsWhileOpen = 0;
    RECT shown{};  // the menu's window on the screen
    bool closed = false;
};

HWND openPopupMenu() {
    HWND menu = FindWindowA("#32768", nullptr);  // the system's class of pop-up menus
    return menu != nullptr && IsWindowVisible(menu) ? menu : nullptr;
}

// The menu runs its own loop inside the dispatch of the press; this thread
// waits for it, lets the host's idle calls go on a while, then posts the keys.
DWORD WINAPI postTheMenuChoice(void* parameter) {
    auto* visit = static_cast<MenuVisit*>(parameter);
    visit->opened = waitFor([] { return openPopupMenu() != nullptr; }, 5000);
    if (visit->opened) {
        const int before = hostIdleCalls;
        Sleep(300);
        visit->idleCallsWhileOpen = hostIdleCalls - before;
        GetWindowRect(openPopupMenu(), &visit->shown);
        for (WPARAM key : visit->keys) {
            PostMessageA(openPopupMenu(), WM_KEYDOWN, key, 0);
            Sleep(50);
        }
    }
    visit->closed = waitFor([] { return openPopupMenu() == nullptr; }, 5000);
    if (!visit->closed) {
        std::fprintf(stderr, "FAILED: the program menu does not close\n");
        std::fflush(stderr);
        ExitProcess(1);
    }
    return 0;
}

void chooseFromTheProgramMenu(AEffect* effect, HWND host) {
    HWND child = GetWindow(host, GW_CHILD);
    events.clear();
    PostMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kMenuX, kMenuY));
    MenuVisit visit{kMenuKeys};
    if (!pumpWhilePosting(effect, &postTheMenuChoice, &visit, "a thread to post the menu choice")) {
        return;
    }
    std::printf("menu: %d host idle calls in 300 ms while open\n", visit.idleCallsWhileOpen);
    check(visit.opened, "a click on the menu control opens the system's pop-up menu");
    check(visit.idleCallsWhileOpen >= 2,
          "the host is called idle while the menu is open (" + std::to_string(visit.idleCallsWhileOpen) + " calls)");
    int told = 0;
    for (const Event& event : events) {
        told += event.opcode == audioMasterBeginEdit ? 1 : 0;
    }
    checkEqual(told, 12, "the chosen program tells the host of all twelve parameters");
    checkEqual(dispatchText(effect, effGetProgramName, 0), std::string("CompressLite1"),
               "the posted choice selects program 2");
}

// At 200 % (the host's content scale factor) the system's menu opens at the
// control's place in window pixels: its left edge at twice the panel's, its
// top at the control's scaled bottom unless the system moved it up to keep
// it on the screen. Escape then closes it without a choice.
void openTheProgramMenuAt200(AEffect* effect, HWND host) {
    dispatch(effect, effVendorSpecific, fourCharId('P', 'r', 'e', 'S'), fourCharId('A', 'e', 'C', 's'), nullptr, 2.0f);
    pumpAndIdle(effect, 10);
    HWND child = GetWindow(host, GW_CHILD);
    RECT client{};
    GetClientRect(child, &client);
    check(client.right == 800 && client.bottom == 618, "at 200 % the editor's window is 800 x 618");
    const std::string before = dispatchText(effect, effGetProgramName, 0);
    PostMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2 * kMenuX, 2 * kMenuY));
    MenuVisit visit{{VK_ESCAPE}};
    if (!pumpWhilePosting(effect, &postTheMenuChoice, &visit, "a thread to close the menu")) {
        return;
    }
    POINT controlTop{2 * kMenuControl.left, 2 * kMenuControl.top};
    POINT controlBottom{2 * kMenuControl.right, 2 * kMenuControl.bottom};
    ClientToScreen(child, &controlTop);
    ClientToScreen(child, &controlBottom);
    std::printf("menu at 200 %%: (%ld, %ld)-(%ld, %ld), the control (%ld, %ld)-(%ld, %ld)\n", visit.shown.left,
                visit.shown.top, visit.shown.right, visit.shown.bottom, controlTop.x, controlTop.y, controlBottom.x,
                controlBottom.y);
    check(visit.opened, "at 200 % a click on the scaled menu control opens the menu");
    checkEqual(static_cast<long>(visit.shown.left), static_cast<long>(controlTop.x),
               "the menu's left edge is the control's scaled left edge");
    const LONG screenBottom = GetSystemMetrics(SM_CYSCREEN);
    check(visit.shown.top == controlBottom.y || visit.shown.bottom == screenBottom,
          "the menu opens at the control's scaled bottom, moved up only as far as the screen needs");
    checkEqual(dispatchText(effect, effGetProgramName, 0), before, "Escape chooses nothing");
}

void editorScenario(const PluginLibrary& library) {
    HWND host = makeHostWindow();
    if (!check(host != nullptr, "a host window (Wine needs a display: DISPLAY)")) {
        return;
    }
    AEffect* effect = library.create(&editorHost);
    if (!check(effect != nullptr, "the entry creates an effect")) {
        DestroyWindow(host);
        return;
    }
    check((effect->flags & effFlagsHasEditor) != 0, "the effect has an editor");
    ERect* rect = nullptr;
    dispatch(effect, effEditGetRect, 0, 0, &rect);
    if (check(rect != nullptr, "effEditGetRect gives a rectangle")) {
        check(rect->right - rect->left == 400 && rect->bottom - rect->top == 309, "the editor is 400 x 309");
    }
    effect->setParameter(effect, kCompression, 0.5f);
    if (checkEqual(dispatch(effect, effEditOpen, 0, 0, host), VstIntPtr{1}, "effEditOpen answers 1")) {
        pumpAndIdle(effect, 10);
        dragTheCompressionKnob(effect, host);
        chooseFromTheProgramMenu(effect, host);
        openTheProgramMenuAt200(effect, host);
        HWND child = GetWindow(host, GW_CHILD);
        dispatch(effect, effEditClose);
        check(child == nullptr || !IsWindow(child), "effEditClose removes the editor's window");
        check(GetWindow(host, GW_CHILD) == nullptr, "the host window has no child left");
    }
    closeEffect(effect);
    DestroyWindow(host);
}

}  // namespace

bool runEditorScenario(const std::string& command, const PluginLibrary& library) {
    if (command != "editor") {
        return false;
    }
    editorScenario(library);
    return true;
}

#else

bool runEditorScenario(const std::string&, const PluginLibrary&) { return false; }

#endif

}  // namespace host
