#include <gtest/gtest.h>

#include "tests/platform/vstgui/gui_test_support.h"

namespace {

using namespace VSTGUI;
using namespace guitest;

// An editor in the way the plug-in's will be: frame made in open, deleted in close.
class TestEditor : public AEffGUIEditor {
public:
    // ERect is ordered top, left, bottom, right, so this is 400 wide and 309 high. It is set here
    // because a host may ask for the size before opening.
    explicit TestEditor(AudioEffect* effect) : AEffGUIEditor(effect) { rect = ERect{0, 0, 309, 400}; }
    bool open(void* parent) override {
        AEffGUIEditor::open(parent);
        frame = new CFrame(CRect(0, 0, 400, 309), parent, this);
        probe = new ProbeView(CRect(10, 10, 50, 50));
        frame->addView(probe);
        // Three positions of 10 pixels each. The tag 6 is what the edit test looks for in the host
        // log.
        auto* switchControl = new CHorizontalSwitch(CRect(100, 0, 130, 10), nullptr, 6, 1, 10, 3, nullptr);
        frame->addView(switchControl);
        return true;
    }
    void close() override {
        // The frame takes its views with it, so probe would dangle and is cleared as well.
        delete frame;
        frame = nullptr;
        probe = nullptr;
        AEffGUIEditor::close();
    }
    void idle() override {
        // Counted before the base class decides whether to do anything, so calls that it ignores
        // are counted too.
        ++idleCalls;
        AEffGUIEditor::idle();
    }
    ProbeView* probe = nullptr;
    int idleCalls = 0;
};

// Host whose audioMasterIdle calls back into the editor, as some hosts do.
TestEditor* reenteredEditor = nullptr;
VstIntPtr reenteringHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    // The pointer is null outside the re-entry test, so this host then merely records.
    if (opcode == audioMasterIdle && reenteredEditor != nullptr) {
        reenteredEditor->idle();
    }
    return recordingHost(effect, opcode, index, value, ptr, opt);
}

struct EditorFixture : ::testing::Test {
    HeadlessHost host;
    TestEffect effect;
    TestEditor* editor = new TestEditor(&effect);  // owned by the effect
    // Goes through the function pointer in the AEffect record, the way a host calls a plug-in.
    VstIntPtr request(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
        AEffect* record = effect.getAeffect();
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }
};

TEST_F(EditorFixture, HostEditorRequestsReachTheToolkit) {
    EXPECT_EQ(effect.getEditor(), editor);
    EXPECT_NE(effect.getAeffect()->flags & effFlagsHasEditor, 0);

    ERect* rect = nullptr;
    EXPECT_EQ(request(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 400);
    EXPECT_EQ(rect->bottom, 309);

    EXPECT_EQ(request(effEditOpen, 0, 0, host.window()), 1);
    ASSERT_NE(editor->getFrame(), nullptr);
    EXPECT_EQ(host.frame(), editor->getFrame());
    request(effEditIdle);
    EXPECT_EQ(editor->probe->draws, 1);

    host.moveMouse({20, 20});
    EXPECT_EQ(request(effEditKeyDown, 0, kVKeyUp, nullptr, 0.0f), 1);
    ASSERT_EQ(editor->probe->keys.size(), 1u);
    // A character travels in index and a virtual key in value. The pointer is still over the
    // probe, so the probe gets this key as well.
    EXPECT_EQ(request(effEditKeyDown, 'a', 0, nullptr, 0.0f), 1);
    host.moveMouse({300, 300});
    EXPECT_EQ(request(effEditKeyDown, 0, kVKeyUp, nullptr, 0.0f), 0) << "no view took the key";

    EXPECT_EQ(request(effSetEditKnobMode, 0, 2), 1);
    EXPECT_EQ(editor->getKnobMode(), 2);

    request(effEditClose);
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_EQ(host.frame(), nullptr);
    request(effEditIdle);  // closed: nothing to do, no harm
    EXPECT_EQ(request(effEditKeyDown, 0, kVKeyUp, nullptr, 0.0f), 0);
}

TEST_F(EditorFixture, ControlEditsReachTheHostAsBeginAndEndWithTheTag) {
    editor->open(host.window());
    // Drops what opening the editor has sent, so that the log holds just the edits made below.
    HostLog::instance().calls.clear();
    host.click({125, 5}, kLButton | kControl);
    // The drag is sampled at x = 101, 109, 117 and 125 and crosses all three positions, yet it
    // counts as one edit with one begin and one end. The Ctrl click before it makes the other
    // pair.
    host.script().press({101, 5}).moveTo({125, 5}, 3).release();
    host.play();
    std::vector<std::pair<VstInt32, VstInt32>> edits;
    for (const auto& call : HostLog::instance().calls) {
        if (call.first == audioMasterBeginEdit || call.first == audioMasterEndEdit) {
            edits.push_back(call);
        }
    }
    const std::vector<std::pair<VstInt32, VstInt32>> expected{
        {audioMasterBeginEdit, 6}, {audioMasterEndEdit, 6}, {audioMasterBeginEdit, 6}, {audioMasterEndEdit, 6}};
    EXPECT_EQ(edits, expected);
    EXPECT_GT(HostLog::instance().count(audioMasterIdle), 0u) << "the drag loop kept the host alive";
    editor->close();
}

TEST_F(EditorFixture, DoIdleStuffRunsIdleAfter100msOrAfter46msAndASleep) {
    editor->open(host.window());
    HostLog::instance().calls.clear();
    host.setTicks(1000);

    editor->doIdleStuff();  // long since the last run
    EXPECT_EQ(editor->idleCalls, 1);
    EXPECT_EQ(host.ticks(), 1000u) << "no sleep when due";
    EXPECT_EQ(HostLog::instance().count(audioMasterIdle), 1u);

    editor->doIdleStuff();  // 0 ms later: sleeps 4 ms, still too early
    EXPECT_EQ(editor->idleCalls, 1);
    EXPECT_EQ(host.ticks(), 1004u);
    EXPECT_EQ(HostLog::instance().count(audioMasterIdle), 2u) << "the host is called every time";

    // The call sleeps 4 ms before it looks again, so it compares 1045 with the last run at 1000:
    // 45 ms is not enough. Starting at 1042 it reaches 1046, and 46 ms is.
    host.setTicks(1041);
    editor->doIdleStuff();  // 45 ms after the sleep: too early
    EXPECT_EQ(editor->idleCalls, 1);
    host.setTicks(1042);
    editor->doIdleStuff();  // 46 ms after the sleep
    EXPECT_EQ(editor->idleCalls, 2);

    // The last run was at 1046, after its sleep, so exactly 100 ms have passed and idle runs
    // without sleeping.
    host.setTicks(1146);
    editor->doIdleStuff();
    EXPECT_EQ(editor->idleCalls, 3);
    EXPECT_EQ(host.ticks(), 1146u);
    editor->close();
}

TEST(EditorReentry, HostIdleCallbackInsideDoIdleStuffDoesNotRedraw) {
    HeadlessHost host;
    struct ReenteringEffect : AudioEffectX {
        ReenteringEffect() : AudioEffectX(reenteringHost, 1, 12) {}
        void processReplacing(float**, float**, VstInt32) override {}
    } effect;
    auto* editor = new TestEditor(&effect);
    editor->open(host.window());
    reenteredEditor = editor;
    host.setTicks(5000);
    // First of the three idle calls counted below; it draws everything once, so that later draws
    // come from the probe's own mark. doIdleStuff makes the second call and the host's callback
    // the third.
    editor->idle();
    const int drawsBefore = editor->probe->draws;
    editor->probe->setDirty();
    editor->doIdleStuff();  // runs idle (redraws), then the host re-enters idle
    EXPECT_EQ(editor->idleCalls, 3);
    EXPECT_EQ(editor->probe->draws, drawsBefore + 1);
    EXPECT_TRUE(editor->isInIdleStuff() == false);
    editor->probe->setDirty();
    // 1 ms after the last run, and 5 ms after the sleep: still below 46. The probe keeps its dirty
    // mark, so the redraw is put off and not lost.
    host.setTicks(5001);
    editor->doIdleStuff();  // not due: only the re-entered idle, which must not draw
    EXPECT_EQ(editor->probe->draws, drawsBefore + 1);
    EXPECT_TRUE(editor->probe->isDirty());
    // The pointer is global and this editor ends with the test, so it must not stay behind for a
    // later host call.
    reenteredEditor = nullptr;
    editor->close();
}

TEST(EditorWithoutEffect, EditsAndIdleAreHarmless) {
    // On the stack, as there is no effect to own it. It is not opened either, so these calls find
    // neither a host nor a frame.
    TestEditor editor(nullptr);
    editor.beginEdit(3);
    editor.endEdit(3);
    editor.doIdleStuff();
    editor.idle();
    VstKeyCode key{0, kVKeyUp, 0};
    EXPECT_FALSE(editor.onKeyDown(key));
    ERect* rect = nullptr;
    // Without a place to store the pointer the answer is false. With one it works even before
    // open, since the constructor has set the size.
    EXPECT_FALSE(editor.getRect(nullptr));
    EXPECT_TRUE(editor.getRect(&rect));
}

}  // namespace
