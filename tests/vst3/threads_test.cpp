// A host's threads at once, as Ardour runs them: the audio thread processes
// blocks with parameter and program changes while the user-interface
// thread saves and restores the processor's state and reads the programs'
// names. Meant for ThreadSanitizer (preset debug-tsan); in every build the
// states taken mid-run are whole and the audio stays finite.
#include "tests/vst3/test_plugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using namespace vst3;

TEST(Vst3Threads, StateAndNamesWhileTheAudioThreadProcessesAndSelectsPrograms) {
    vst3test::Bundle bundle;
    ASSERT_NE(bundle.factory, nullptr) << bundle.problem;
    vst3test::Vst3Instance vst3(bundle.factory);
    ASSERT_TRUE(vst3.ready());
    ASSERT_EQ(vst3.start(48000, kSample32, 256), kResultOk);
    const std::vector<std::uint8_t> initial = vst3.state();

    std::atomic<bool> finished{false};
    // The audio thread runs until the other has made its round trips too.
    constexpr int kRoundTrips = 40;
    std::atomic<int> roundTrips{0};
    bool finite = true;
    std::thread audio([&] {
        vst3test::Channels<float> audio = vst3test::testSignal<float>(2, 256, 48000, 0.8);
        vst3test::ParameterChanges in;
        vst3test::ParameterChanges out;
        for (int block = 0; block < 400 || roundTrips.load() < kRoundTrips; ++block) {
            in.clear();
            out.clear();
            in.add(21, 0, (block % 33) / 32.0);  // a program change every block
            in.add(6, 100, (block % 7) / 6.0);   // then an edit, written through
            in.add(20, 200, (block / 50) % 2);   // the bypass now and then
            vst3.process(audio, 0, 256, &in, &out);
            for (const auto& channel : audio) {
                for (float s : channel) {
                    finite = finite && std::isfinite(s);
                }
            }
        }
        finished.store(true);
    });
    // No ASSERT here: the audio thread must be joined whatever happens.
    int states = 0;
    while (!finished.load()) {
        const std::vector<std::uint8_t> saved = vst3.state();
        EXPECT_EQ(saved.size(), initial.size());
        vst3test::MemoryStream forController(saved);
        EXPECT_EQ(vst3.controller->setComponentState(&forController), kResultOk) << "a whole state";
        char16 name[128];
        EXPECT_EQ(vst3.units->getProgramName(1, 0, name), kResultOk);
        roundTrips.fetch_add(1);
        if (++states % 4 == 0) {
            vst3test::MemoryStream restore(saved);
            EXPECT_EQ(vst3.component->setState(&restore), kResultOk);
        }
    }
    audio.join();
    EXPECT_TRUE(finite);
    EXPECT_GE(states, kRoundTrips);
}

}  // namespace
