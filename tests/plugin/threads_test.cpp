// The effect driven as a host drives it, from three threads at once: the
// audio thread processing blocks through all three entries, an automation
// thread setting and reading parameters, and the user-interface thread
// selecting and renaming programs, idling the editor and opening and
// closing it on an X server of its own. Run under ThreadSanitizer (preset
// debug-tsan) any data race among them fails the test.
#include "editor/adeditor.h"
#include "plugin/autocomp.h"
#include "editor/canim_knob3.h"
#include "tests/support/virtual_display.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Answers like a host and keeps nothing, so any thread may call it.
VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    // RecordingHost would not do here: it appends to a vector without a lock, which would itself
    // be a data race.
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Whole names only: every name the user-interface thread gives, each cut to
// 24 characters, and the names of the programs it selects.
const std::array<const char*, 4> kNames = {"Alpha", "A rather long program name", "Bus", "Twenty-four characters!!"};

// A name mixed from two others while one thread renames and another reads matches nothing here.
// The 26-character name is accepted in its stored form, "A rather long program na".
bool isAWholeName(const std::string& name) {
    for (const char* given : kNames) {
        if (name == std::string(given).substr(0, 24)) {
            return true;
        }
    }
    return name == "Current" || name == "Default" || name == "Kick" || name == "Vox";
}

class ThreeThreads : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server.displayName().empty()) << "Xvfb did not start";
        // Set before any test thread starts, because changing the environment while another thread
        // reads it is a race.
        setenv("DISPLAY", server.displayName().c_str(), 1);
        display = XOpenDisplay(server.displayName().c_str());
        ASSERT_NE(display, nullptr);
        hostWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 309, 0, 0, 0);
        XMapWindow(display, hostWindow);
        // Xlib buffers its requests. Without this wait, another connection could be handed the
        // window's id before the server has created the window.
        XSync(display, False);
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp has failed, so the display may still be
        // null.
        if (display != nullptr) {
            XDestroyWindow(display, hostWindow);
            XCloseDisplay(display);
        }
    }

    // Destroyed after TearDown has closed the connection, so the server outlives its client.
    VirtualDisplay server;
    Display* display = nullptr;
    Window hostWindow = 0;
};

TEST_F(ThreeThreads, AudioAutomationAndUserInterfaceRunSideBySide) {
    // Allocated with new and never deleted here: effClose at the end destroys the effect, as is
    // usual in VST 2. An object on the stack would be destroyed twice.
    auto* effect = new AutoComp(quietHost);
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);

    std::atomic<bool> stop{false};
    // The threads just count their failures in atomics, and the assertions run on the main thread
    // after the joins.
    std::atomic<long> blocks{0}, automations{0}, uiRounds{0}, tornNames{0}, badValues{0};

    std::thread audio([&] {
        constexpr int kFrames = 256;
        std::vector<float> fl(kFrames), fr(kFrames), fol(kFrames), forr(kFrames);
        std::vector<double> dl(kFrames), dr(kFrames), dol(kFrames), dor(kFrames);
        for (int i = 0; i < kFrames; ++i) {
            fl[static_cast<std::size_t>(i)] = static_cast<float>(0.7 * std::sin(i * 0.05));
            fr[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * std::sin(i * 0.07));
        }
        std::copy(fl.begin(), fl.end(), dl.begin());
        std::copy(fr.begin(), fr.end(), dr.begin());
        float* fin[] = {fl.data(), fr.data()};
        float* fout[] = {fol.data(), forr.data()};
        double* din[] = {dl.data(), dr.data()};
        double* dout[] = {dol.data(), dor.data()};
        while (!stop.load()) {
            e->processReplacing(e, fin, fout, kFrames);
            e->processDoubleReplacing(e, din, dout, kFrames);
            // By VST 2 convention process() adds to its output. Running it after processReplacing,
            // which overwrites the same buffers, keeps the sum from growing from round to round.
            e->process(e, fin, fout, kFrames);
            if (!std::isfinite(fol[0]) || !std::isfinite(dor[kFrames - 1])) {
                badValues.fetch_add(1);
            }
            // fetch_add returns the old count, so the switch comes after rounds 64, 128 and so on.
            // It runs on the thread that processes, so no block overlaps it.
            if (blocks.fetch_add(1) % 64 == 63) {
                // Some hosts switch processing off and on from their audio thread.
                e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
                e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
            }
        }
    });

    std::thread automation([&] {
        char text[64];
        unsigned step = 0;
        while (!stop.load()) {
            // 12 and 101 have no common factor, so within 1212 steps each parameter is set to each
            // hundredth from 0.00 to 1.00.
            const auto index = static_cast<VstInt32>(step % quorval::kNumParameters);
            e->setParameter(e, index, static_cast<float>(step % 101) / 100.0f);
            const float back = e->getParameter(e, index);
            // Tests the range and not equality, since the user-interface thread may select a
            // program between the set and the get. The negated form also catches NaN.
            if (!(back >= 0.0f && back <= 1.0f)) {
                badValues.fetch_add(1);
            }
            e->dispatcher(e, effGetParamDisplay, index, 0, text, 0.0f);
            // Some hosts ask for the name from here too.
            std::memset(text, 0, sizeof text);
            e->dispatcher(e, effGetProgramName, 0, 0, text, 0.0f);
            if (!isAWholeName(text)) {
                tornNames.fetch_add(1);
            }
            automations.fetch_add(1);
            ++step;
        }
    });

    std::thread userInterface([&] {
        char name[64];
        const int kSelectable[] = {1, 16, 24};
        for (unsigned round = 0; !stop.load(); ++round) {
            if (e->dispatcher(e, effEditOpen, 0, 0, reinterpret_cast<void*>(hostWindow), 0.0f) != 1) {
                badValues.fetch_add(1);
            }
            for (int k = 0; k < 20 && !stop.load(); ++k) {
                e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
                e->dispatcher(e, effSetProgram, 0, 0, nullptr, 0.0f);
                // Copied afresh on each pass because the read two calls below overwrites the same
                // buffer. The longest name needs 27 of the 64 bytes.
                std::strcpy(name, kNames[static_cast<std::size_t>(k) % kNames.size()]);
                e->dispatcher(e, effSetProgramName, 0, 0, name, 0.0f);
                e->dispatcher(e, effGetProgramName, 0, 0, name, 0.0f);
                // Selects at k = 0, 5, 10 and 15. In round 0 that gives programs 1, 24, 16 and 1,
                // so a full round visits all three.
                if (k % 5 == 0) {
                    // The preset bar's selection, through our request for command-line hosts.
                    e->dispatcher(e, effVendorSpecific, CPresetSystemEffect::kVendorRequestId,
                                  CPresetSystemEffect::kVendorSelectProgram, nullptr,
                                  static_cast<float>(kSelectable[(round + static_cast<unsigned>(k)) % 3]));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // Reached even when stop ends the inner loop early, so the editor is closed before the
            // effect is.
            e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
            uiRounds.fetch_add(1);
        }
    });

    std::this_thread::sleep_for(std::chrono::seconds(3));
    stop.store(true);
    // All three threads must have ended before effClose, since they use the effect through e until
    // they return.
    audio.join();
    automation.join();
    userInterface.join();
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);

    // Lower bounds show that each thread really did work; without them, zero errors could mean
    // that nothing ran.
    EXPECT_GT(blocks.load(), 10);
    EXPECT_GT(automations.load(), 100);
    EXPECT_GT(uiRounds.load(), 1);
    EXPECT_EQ(badValues.load(), 0);
    EXPECT_EQ(tornNames.load(), 0) << "a name read while another thread renamed the program was neither one";
}

TEST_F(ThreeThreads, AChangeFromAnotherThreadMovesItsControlAtTheNextIdle) {
    // On the stack this time, so effClose is not sent.
    AutoComp effect(quietHost);
    AEffect* e = effect.getAeffect();
    ASSERT_EQ(e->dispatcher(e, effEditOpen, 0, 0, reinterpret_cast<void*>(hostWindow), 0.0f), 1);
    CAnimKnob3* knob = static_cast<ADEditor*>(effect.getEditor())->getKnob(quorval::kCompression);
    ASSERT_NE(knob, nullptr);
    ASSERT_EQ(knob->getValue(), 0.5f);

    // Joined at once: what counts is which thread made the change, not the timing. The join also
    // makes the reads below free of races.
    std::thread([&] { e->setParameter(e, quorval::kCompression, 0.9f); }).join();
    EXPECT_EQ(effect.getParameter(quorval::kCompression), 0.9f) << "the effect has the value at once";
    EXPECT_EQ(knob->getValue(), 0.5f) << "the control is left to the user-interface thread";
    e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(knob->getValue(), 0.9f);

    e->setParameter(e, quorval::kCompression, 0.25f);  // on the user-interface thread: at once
    EXPECT_EQ(knob->getValue(), 0.25f);
    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
}

}  // namespace
