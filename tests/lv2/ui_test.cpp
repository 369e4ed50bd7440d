// The editor as an LV2 UI, on a headless window: host port values move the
// controls and the needle; the knobs, the switch, the preset bar's programs,
// the memory slots and the preset files reach the DSP only as port writes.
#include "tests/lv2/test_environment.h"
#include "editor/canim_knob3.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/chorizontalswitch.h"
#include "editor/cold_vu_meter2.h"
#include "lv2/control_ports.h"
#include "platform/vstgui/ctextedit.h"
#include "platform/vstgui/headless_host.h"
#include "editor/adeditor.h"
#include "lv2/ui_effect.h"
#include "platform/os/user_dialogs.h"
#include "editor/editor_size_choice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The editor's size choice is shared by every instance through the
// settings, so this program keeps its settings in a folder of its own
// inside the one the test run gives, taken before anything reads them.
const bool kOwnSettings = [] {
    const char* shared = std::getenv("XDG_CONFIG_HOME");
    if (shared == nullptr || shared[0] != '/') {
        return false;
    }
    const auto own = std::filesystem::path(shared) / ("lv2-ui-" + std::to_string(getpid()));
    setenv("XDG_CONFIG_HOME", own.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(std::getenv("XDG_CONFIG_HOME"), ignored);
    });
    return true;
}();

using namespace quorval::lv2;
using VSTGUI::CPoint;

struct PortWrite {
    std::uint32_t port;
    float value;
    bool operator==(const PortWrite&) const = default;
};

// Answers every file dialog with one path.
class FixedDialogs : public quorval::UserDialogs {
public:
    std::string path;
    std::optional<std::string> chooseFileToOpen(const quorval::FileDialogSettings&) override { return path; }
    std::optional<std::string> chooseFileToSave(const quorval::FileDialogSettings&) override { return path; }
    void showErrorMessage(const char*, double) override {}
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(effect.getUiEditor(), nullptr);
        effect.getUiEditor()->setUserDialogs(&dialogs);
        ASSERT_TRUE(effect.getUiEditor()->open(screen.window()));
        // What a host sends first: every control's value, here the "Default" program's.
        for (const auto& [port, value] : std::map<std::uint32_t, float>{
                 {kProcessPort, 2}, {kRatioPort, 3}, {kTimePort, 5}, {kCompressionPort, 5}, {kOutputGainPort, 0}}) {
            effect.portEvent(port, value);
        }
        effect.getUiEditor()->idle();
        writes.clear();
    }
    void TearDown() override { effect.getUiEditor()->close(); }

    static void record(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                       const void* buffer) {
        auto& self = *static_cast<UiTest*>(controller);
        ASSERT_EQ(size, sizeof(float));
        ASSERT_EQ(protocol, 0u);
        self.writes.push_back({port, *static_cast<const float*>(buffer)});
    }
    static void touched(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed) {
        static_cast<UiTest*>(handle)->gestures.push_back({port, grabbed ? 1.0f : 0.0f});
    }

    // The last value written to each port.
    std::map<std::uint32_t, float> lastWritten() const {
        std::map<std::uint32_t, float> last;
        for (const PortWrite& w : writes) {
            last[w.port] = w.value;
        }
        return last;
    }
    float knob(long tag) const { return effect.getUiEditor()->getKnob(tag)->getValue(); }

    std::vector<PortWrite> writes, gestures;
    LV2UI_Touch touch{this, &UiTest::touched};
    UiEffect effect{&UiTest::record, this, &touch};
    VSTGUI::HeadlessHost screen;
    FixedDialogs dialogs;
};

TEST_F(UiTest, HostValuesMoveTheControlsAndAreNotWrittenBack) {
    struct Case {
        std::uint32_t port;
        float value;
        float control;  // the knob's or the switch's value afterwards
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {kRatioPort, 6, 1.0f},          {kRatioPort, 1, 1.0f / 6},         {kTimePort, 3.3f, 0.35f},
        {kTimePort, nan, 0.35f},        {kCompressionPort, 7.75f, 0.775f}, {kCompressionPort, 99, 1.0f},
        {kOutputGainPort, 7.5f, 0.25f}, {kProcessPort, 0, 1.0f},           {kProcessPort, 1, 0.5f},
    };
    for (const Case& c : cases) {
        effect.portEvent(c.port, c.value);
        effect.getUiEditor()->idle();
        const float shown = c.port == kProcessPort ? effect.getUiEditor()->getProcessSwitch()->getValue()
                                                   : knob(kControls[c.port - kProcessPort].parameter);
        EXPECT_FLOAT_EQ(shown, c.control) << "port " << c.port << " value " << c.value;
    }
    EXPECT_TRUE(writes.empty());
}

TEST_F(UiTest, TheNeedleFollowsTheMeterPort) {
    effect.portEvent(kMeterPort, 0.4f);
    effect.getUiEditor()->idle();
    EXPECT_FLOAT_EQ(effect.getUiEditor()->getGainMeter()->getValue(), 0.4f);
    effect.portEvent(kGainReductionPort, 12.0f);  // no control of its own
    effect.portEvent(kMeterPort, std::numeric_limits<float>::quiet_NaN());
    effect.getUiEditor()->idle();
    EXPECT_FLOAT_EQ(effect.getUiEditor()->getGainMeter()->getValue(), 0.4f);
    EXPECT_TRUE(writes.empty());
}

TEST_F(UiTest, AKnobDragWritesItsPortOnTheDialsStepsWithinATouchGesture) {
    // The Compression knob: press at its centre, drag 60 pixels up.
    screen.script().press(CPoint(200, 200)).moveTo(CPoint(200, 140), 12).release();
    screen.play();
    ASSERT_FALSE(writes.empty());
    float previous = 5.0f;
    for (const PortWrite& w : writes) {
        EXPECT_EQ(w.port, kCompressionPort);
        EXPECT_GT(w.value, previous);                                // only changes, each up
        EXPECT_EQ(w.value * 4, std::round(w.value * 4)) << w.value;  // quarter steps
        previous = w.value;
    }
    EXPECT_FLOAT_EQ(writes.back().value, knob(5) * 10);
    ASSERT_EQ(gestures.size(), 2u);
    EXPECT_EQ(gestures.front(), (PortWrite{kCompressionPort, 1.0f}));
    EXPECT_EQ(gestures.back(), (PortWrite{kCompressionPort, 0.0f}));
}

struct HostResize {
    int answer = 0;  // ui_resize's result: 0 done, anything else an error
    std::vector<std::pair<int, int>> asked;
    static int resize(LV2UI_Feature_Handle handle, int width, int height) {
        auto& self = *static_cast<HostResize*>(handle);
        self.asked.emplace_back(width, height);
        return self.answer;
    }
};

// A size chosen while the UI is open asks the host to resize its window;
// a host without ui:resize, or whose resize fails, keeps the editor at its
// size, and the refused choice is not kept for other instances.
TEST_F(UiTest, ASizeChoiceResizesTheHostsWindowOrKeepsTheOldSizeWhenRefused) {
    ASSERT_TRUE(kOwnSettings);
    struct Case {
        const char* what;
        bool offered;
        int answer;
        bool resized;
    };
    const Case cases[] = {
        {"a host that resizes", true, 0, true},
        {"a host whose resize fails", true, 1, false},
        {"a host without ui:resize", false, 0, false},
    };
    ADEditor& editor = *effect.getUiEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostResize host{c.answer, {}};
        const LV2UI_Resize feature{&host, &HostResize::resize};
        effect.setHostResize(c.offered ? &feature : nullptr);
        for (const int percent : {200, 150}) {
            editor.setSizeChoice(percent);
            const int shown = c.resized ? percent : 100;
            EXPECT_EQ(editor.getFrame()->getScale().percent(), shown);
            EXPECT_EQ(screen.snapshot().width(), 4 * shown);
            EXPECT_EQ(editor.getSizeChoice(), c.resized ? percent : 0);
            EXPECT_EQ(quorval::readEditorSizeChoice(), c.resized ? percent : 0);
        }
        if (c.offered) {
            EXPECT_EQ(host.asked, (std::vector<std::pair<int, int>>{{800, 618}, {600, 464}}));
        }
        // Back to automatic (100 % here) through a host that resizes.
        HostResize back;
        const LV2UI_Resize accepting{&back, &HostResize::resize};
        effect.setHostResize(&accepting);
        editor.setSizeChoice(0);
        EXPECT_EQ(editor.getFrame()->getScale().percent(), 100);
        effect.setHostResize(nullptr);
    }
}

TEST_F(UiTest, ProgramsMemorySlotsAndPresetFilesReachTheDspAsPortWrites) {
    // The rocker's right half five times, from the working program through
    // "Default" and three more to "CompressMed2" (Valve, 3:1, Time 5,
    // Compression 5, Output 4.5 dB); the ports last written hold it.
    for (int i = 0; i < 5; ++i) {
        screen.click(CPoint(296, 292));
    }
    ASSERT_EQ(effect.getCurrentProgramIndex(), 5);
    EXPECT_STREQ(effect.getUiEditor()->getNameField()->getText(), "CompressMed2");
    EXPECT_EQ(lastWritten(), (std::map<std::uint32_t, float>{{kRatioPort, 3}, {kOutputGainPort, 4.5f}}));

    // Slot A keeps these; a host change later; recalling A writes them back.
    writes.clear();
    screen.click(CPoint(308, 285));  // store A
    effect.portEvent(kRatioPort, 6);
    effect.portEvent(kTimePort, 9.5f);
    screen.click(CPoint(333, 285));  // recall A
    EXPECT_EQ(lastWritten(), (std::map<std::uint32_t, float>{{kRatioPort, 3}, {kTimePort, 5}}));

    // A preset file saved now and loaded after a host change.
    const std::filesystem::path file = std::filesystem::path(QUORVAL_TEST_SCRATCH) / "ui-test.fxp";
    std::filesystem::create_directories(file.parent_path());
    dialogs.path = file.string();
    screen.click(CPoint(61, 285));  // save preset
    ASSERT_TRUE(std::filesystem::exists(file));
    effect.portEvent(kCompressionPort, 1.0f);
    writes.clear();
    screen.click(CPoint(125, 285));  // load preset
    EXPECT_EQ(lastWritten(), (std::map<std::uint32_t, float>{{kCompressionPort, 5}}));
}

}  // namespace
