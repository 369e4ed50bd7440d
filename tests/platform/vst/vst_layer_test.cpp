// Our VST layer on its own: a minimal effect behind the AEffect record, with
// and without a host callback.
#include "platform/vst/aeffeditor.h"
#include "platform/vst/audioeffectx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Doubles its input; remembers what reached it.
class DoublingEffect : public AudioEffectX {
public:
    // One program and two parameters, with stereo input and output.
    explicit DoublingEffect(audioMasterCallback master) : AudioEffectX(master, 1, 2) {
        setNumInputs(2);
        setNumOutputs(2);
        canProcessReplacing();
    }
    // Overwrites the outputs and never adds to them; the accumulating test depends on this to see
    // the adapter do the adding.
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override {
        for (int c = 0; c < 2; ++c) {
            for (VstInt32 i = 0; i < frames; ++i) {
                outputs[c][i] = 2.0f * inputs[c][i];
            }
        }
    }
    void setParameter(VstInt32 index, float value) override { last = {index, value}; }
    // The index -1 means that no parameter change has arrived yet.
    std::pair<VstInt32, float> last{-1, 0.0f};
};

// The host callback is a plain function pointer without user data, so the record of calls has to
// be static. A test that uses it must clear it first.
struct Calls {
    static inline std::vector<VstInt32> opcodes;
    static VstIntPtr host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
        // Recorded before the answer is chosen, so requests answered with 0 are listed too.
        opcodes.push_back(opcode);
        switch (opcode) {
            case audioMasterVersion: return 2400;
            case audioMasterGetSampleRate: return 96000;
            case audioMasterGetBlockSize: return 256;
            default: return 0;
        }
    }
};

TEST(VstLayer, UnknownRequestsGetTheStandardAnswers) {
    DoublingEffect effect(nullptr);
    AEffect* e = effect.getAeffect();
    // The C-style record leads back to the C++ object through this pointer, which is how its
    // function pointers can reach the effect.
    EXPECT_EQ(e->object, &effect);
    EXPECT_EQ(e->dispatcher(e, effGetVstVersion, 0, 0, nullptr, 0), 2400);
    EXPECT_EQ(e->dispatcher(e, effGetTailSize, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(e->dispatcher(e, effCanDo, 0, 0, nullptr, 0), 0);  // no buffer: no answer
    EXPECT_EQ(e->dispatcher(e, effGetEffectName, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0), 0);  // no editor
    EXPECT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(e->dispatcher(e, 12345, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(e->getParameter(nullptr, 0), 0.0f);  // a record without an object
}

TEST(VstLayer, HostCallsWithoutAHostDoNothing) {
    DoublingEffect effect(nullptr);
    effect.setParameterAutomated(1, 0.5f);
    // The change reaches the effect's own setParameter even when there is no host to tell.
    EXPECT_EQ(effect.last, std::make_pair(1, 0.5f));
    EXPECT_FALSE(effect.beginEdit(1));
    EXPECT_FALSE(effect.endEdit(1));
    EXPECT_FALSE(effect.updateDisplay());
    // With nobody to ask, pins count as connected.
    EXPECT_TRUE(effect.isInputConnected(1));
    EXPECT_TRUE(effect.isOutputConnected(1));
    // Without a host the rate and block size keep their defaults, 44100 and 1024.
    EXPECT_EQ(effect.updateSampleRate(), 44100.0f);
    EXPECT_EQ(effect.updateBlockSize(), 1024);
    effect.masterIdle();
}

TEST(VstLayer, HostCallsReachTheHost) {
    // Cleared before the effect is created, so calls made during construction would be recorded as
    // well.
    Calls::opcodes.clear();
    DoublingEffect effect(&Calls::host);
    effect.setParameterAutomated(1, 0.25f);
    effect.beginEdit(1);
    effect.endEdit(1);
    effect.updateDisplay();
    // 96000 and 256 differ from the defaults seen without a host, so they must come from the
    // callback.
    EXPECT_EQ(effect.updateSampleRate(), 96000.0f);
    EXPECT_EQ(effect.updateBlockSize(), 256);
    // The whole sequence is compared. audioMasterVersion is not in it, so an extra version query,
    // even from the constructor, would fail the test.
    const std::vector<VstInt32> expected = {audioMasterAutomate,      audioMasterBeginEdit,
                                            audioMasterEndEdit,       audioMasterUpdateDisplay,
                                            audioMasterGetSampleRate, audioMasterGetBlockSize};
    EXPECT_EQ(Calls::opcodes, expected);
}

TEST(VstLayer, TheOldAccumulatingCallAddsIntoTheOutputs) {
    DoublingEffect effect(nullptr);
    AEffect* e = effect.getAeffect();
    constexpr int kFrames = 1000;  // more than one chunk of the adapter
    std::vector<float> left(kFrames, 1.0f), right(kFrames, -0.5f);
    // The outputs start with different values, so both overwriting them and mixing up the channels
    // would show.
    std::vector<float> outLeft(kFrames, 10.0f), outRight(kFrames, 20.0f);
    float* in[] = {left.data(), right.data()};
    float* out[] = {outLeft.data(), outRight.data()};
    e->process(e, in, out, kFrames);
    for (int i = 0; i < kFrames; ++i) {
        // 10 + 2 * 1 = 12 on the left and 20 + 2 * -0.5 = 19 on the right. These values are exact
        // in float, so plain equality is enough.
        ASSERT_EQ(outLeft[static_cast<std::size_t>(i)], 12.0f) << i;
        ASSERT_EQ(outRight[static_cast<std::size_t>(i)], 19.0f) << i;
    }
}

class TinyEditor : public AEffEditor {
public:
    explicit TinyEditor(AudioEffect* effect) : AEffEditor(effect) {}
    ~TinyEditor() override { ++destroyed; }
    bool getRect(ERect** rect) override {
        *rect = &area;
        return true;
    }
    // The fields run top, left, bottom, right: 309 high and 400 wide.
    ERect area{0, 0, 309, 400};
    // Static, because it is read after the editor has been destroyed.
    static inline int destroyed = 0;
};

TEST(VstLayer, AnEditorAttachesItselfAndGoesWithTheEffect) {
    TinyEditor::destroyed = 0;
    {
        DoublingEffect effect(nullptr);
        // Neither attached nor deleted by hand: the base constructor registers the editor with the
        // effect, which then owns it. Deleting it here as well would destroy it twice.
        auto* editor = new TinyEditor(&effect);
        AEffect* e = effect.getAeffect();
        EXPECT_EQ(effect.getEditor(), editor);
        EXPECT_TRUE(e->flags & effFlagsHasEditor);
        ERect* rect = nullptr;
        // The request takes the address of the pointer and fills it in; 1 reports success.
        EXPECT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, &rect, 0), 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right, 400);
        EXPECT_EQ(rect->bottom, 309);
    }
    // Checked after the inner scope has ended the effect; exactly 1 rules out both a leak and a
    // second deletion.
    EXPECT_EQ(TinyEditor::destroyed, 1);
}

}  // namespace
