// The editor with no VST effect behind it, only a controller that writes
// down what it is asked: what a plug-in format other than VST 2 gives the
// editor. Opening shows the controller's values and programs; a drag is one
// gesture of snapped changes; the preset bar's memory buttons, menu and
// name field reach the controller; meter and files read from it.
#include "editor/adeditor.h"
#include "editor/canim_knob3.h"
#include "editor/cold_vu_meter2.h"
#include "editor/editor_controller.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/chorizontalswitch.h"
#include "platform/vstgui/coptionmenu.h"
#include "platform/vstgui/ctextedit.h"
#include "platform/vstgui/headless_host.h"
#include "presets/factory_programs.h"
#include "presets/parameter_table.h"
#include "presets/program_name_view.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace VSTGUI;

namespace {

class RecordingController : public EditorController {
public:
    RecordingController() {
        values.fill(0.0f);
        values[quorval::kProcess] = 0.5f;  // Clear
        values[quorval::kTime] = 0.25f;
        for (std::size_t i = 0; i < programs.size(); ++i) {
            programs[i].setName(("Program " + std::to_string(i)).c_str());
        }
    }

    float parameterValue(int index) override { return values.at(static_cast<std::size_t>(index)); }
    void parameterText(int index, char* text) override { std::snprintf(text, 24, "%d", index); }
    void changeParameter(int index, float value) override {
        values.at(static_cast<std::size_t>(index)) = value;
        log.push_back("change " + std::to_string(index) + " " + std::to_string(value));
    }
    void beginParameterGesture(int index) override { log.push_back("begin " + std::to_string(index)); }
    void endParameterGesture(int index) override { log.push_back("end " + std::to_string(index)); }

    std::span<CProgram> programTable() override { return programs; }
    int selectedProgram() override { return selected; }
    void chooseProgram(int index) override {
        selected = index;
        log.push_back("choose " + std::to_string(index));
    }
    void renameSelectedProgram(const char* name) override { log.push_back(std::string("rename ") + name); }
    void attachProgramNameView(ProgramNameView* view) override { nameView = view; }
    void detachProgramNameView(const ProgramNameView* view) override {
        if (nameView == view) {
            nameView = nullptr;
        }
    }
    void storeMemorySlot(MemorySlot slot) override { log.push_back(slot == MemorySlot::a ? "store A" : "store B"); }
    void recallMemorySlot(MemorySlot slot) override { log.push_back(slot == MemorySlot::a ? "recall A" : "recall B"); }
    double meterGain() override { return gain; }

    std::array<float, quorval::kNumParameters> values{};
    std::array<CProgram, kNumPrograms> programs;
    int selected = 4;
    ProgramNameView* nameView = nullptr;
    double gain = 1.0;
    std::vector<std::string> log;
};

class ControllerOnlyEditor : public testing::Test {
protected:
    RecordingController controller;
    HeadlessHost screen;
    ADEditor editor{nullptr, &controller};

    void SetUp() override {
        ASSERT_TRUE(editor.open(screen.window()));
        screen.snapshot();
        controller.log.clear();
    }
    void TearDown() override { editor.close(); }
};

TEST_F(ControllerOnlyEditor, OpensOnTheControllersValuesAndPrograms) {
    EXPECT_EQ(controller.nameView, &editor);
    EXPECT_FLOAT_EQ(editor.getProcessSwitch()->getValue(), 0.5f);  // Clear, in the middle
    EXPECT_FLOAT_EQ(editor.getKnob(quorval::kTime)->getValue(), 0.25f);
    EXPECT_STREQ(editor.getNameField()->getText(), "Program 4");
    char entry[COptionMenu::kMaxEntryLength + 1] = {};
    EXPECT_EQ(editor.getProgramMenu()->getCurrent(entry, false), 4);
    EXPECT_STREQ(entry, "Program 4");

    controller.gain = 0.25;
    editor.idle();
    EXPECT_FLOAT_EQ(editor.getGainMeter()->getValue(), 0.75f);
}

TEST_F(ControllerOnlyEditor, ADragIsOneGestureOfSnappedChanges) {
    const CRect knob = editor.getKnob(quorval::kCompression)->getViewSize();
    const CPoint start((knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2);
    screen.script().press(start).moveTo(CPoint(start.x, start.y - 60), 12).release();
    screen.play();

    ASSERT_FALSE(controller.log.empty());
    EXPECT_EQ(controller.log.front().rfind("change 5", 0), 0u) << controller.log.front();  // the click
    EXPECT_EQ(controller.log.back(), "end 5");
    int begins = 0;
    for (const std::string& entry : controller.log) {
        begins += entry == "begin 5";
        EXPECT_TRUE(entry.rfind("change 5", 0) == 0 || entry == "begin 5" || entry == "end 5") << entry;
    }
    EXPECT_EQ(begins, 1);
    const float last = controller.values[quorval::kCompression];
    EXPECT_EQ(last * 40.0f, std::round(last * 40.0f)) << "not on a frame: " << last;
    EXPECT_GT(last, 0.0f);
}

TEST_F(ControllerOnlyEditor, ThePresetBarDrivesTheController) {
    struct Case {
        long tag;
        const char* logged;
    };
    for (const Case& c :
         {Case{CPresetSystemEditor::kStoreATag, "store A"}, Case{CPresetSystemEditor::kStoreBTag, "store B"},
          Case{CPresetSystemEditor::kRecallATag, "recall A"}, Case{CPresetSystemEditor::kRecallBTag, "recall B"}}) {
        controller.log.clear();
        for (long i = 0; i < editor.getFrame()->getNbViews(); ++i) {
            auto* control = dynamic_cast<CControl*>(editor.getFrame()->getView(i));
            if (control != nullptr && control->getTag() == c.tag) {
                editor.valueChanged(nullptr, control);
            }
        }
        EXPECT_EQ(controller.log, std::vector<std::string>{c.logged});
    }

    controller.log.clear();
    editor.stepProgram(true);
    EXPECT_EQ(controller.log, std::vector<std::string>{"choose 5"});
    EXPECT_STREQ(editor.getNameField()->getText(), "Program 5");

    controller.log.clear();
    editor.programNameEdited("A new name");
    EXPECT_EQ(controller.log, std::vector<std::string>{"rename A new name"});
}

TEST(ControllerOnlyEditorLifetime, DetachesItsNameViewWhenDestroyed) {
    RecordingController controller;
    {
        ADEditor editor(nullptr, &controller);
        EXPECT_EQ(controller.nameView, &editor);
    }
    EXPECT_EQ(controller.nameView, nullptr);
}

}  // namespace
