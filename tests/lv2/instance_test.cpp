// The LV2 instance as a host drives it: control values reach the engine
// exactly as the VST build's knobs do, bad values and missing buffers are
// survived, and the meter ports and the inline display follow the engine.
#include "tests/lv2/test_environment.h"
#include "plugin/autocomp.h"
#include "tests/lv2/connected_instance.h"
#include "lv2/control_ports.h"
#include "lv2/lv2_compressor.h"
#include "plugin/parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace quorval::lv2;

constexpr int kFrames = ConnectedInstance::kFrames;
using Host = ConnectedInstance;

struct EngineValues {
    int process, ratio;
    double time, drive, output;
    bool operator==(const EngineValues&) const = default;
};

EngineValues valuesOf(const OptoCompressor& e) {
    return {e.getProcessMode(), e.getRatioStep(), e.getTimeConstant(), e.getDrive(), e.getOutputGain()};
}

std::string display(AutoComp& effect, int index) {
    char text[64];
    effect.getParameterDisplay(index, text);
    return text;
}

// Every step of every control, and port values just either side of the
// midpoints between steps: the engine holds what the VST build holds for the
// knob on the step the display shows, and the display shows the port value.
TEST(Lv2Controls, EveryStepGivesTheVstBuildsEngineValuesAndDisplay) {
    Host host;
    AutoComp effect{nullptr};
    for (const ControlDescription& control : kControls) {
        const double stepSize = control.maximum / (control.steps - 1);
        for (int step = 0; step < control.steps; ++step) {
            for (const double offset : {0.0, 0.499, -0.5, 0.5}) {
                const double portValue = (step + offset) * stepSize;
                // Half steps go up, as the display rounds.
                const int shown = offset == -0.5 ? step : offset == 0.5 ? step + 1 : step;
                if (shown < 0 || shown >= control.steps) {
                    continue;
                }
                host.control(control.port) = static_cast<float>(portValue);
                host.plugin.run(0);
                effect.setParameter(control.parameter, static_cast<float>(shown) / (control.steps - 1));
                const float normalised = effect.getParameter(control.parameter);
                EXPECT_EQ(nearestStep(control, portValue), shown) << control.symbol << " " << portValue;
                EXPECT_EQ(valuesOf(host.plugin.getEngine()), valuesOf(effect.getEngine()))
                    << control.symbol << " at " << portValue;
                EXPECT_EQ(portValueOf(control, normalised), shown * stepSize) << control.symbol;
                if (!control.enumeration) {
                    char expected[24];
                    quorval::formatValue2(shown * stepSize, expected);
                    EXPECT_EQ(display(effect, control.parameter), expected) << control.symbol;
                }
            }
        }
    }
}

TEST(Lv2Controls, NonFiniteValuesAreIgnoredAndOutOfRangeOnesTakeTheEnd) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        EngineValues expected;
    };
    const double top = 31.622776601683793;
    const Case cases[] = {
        {kNaN, {2, 3, 0.05, 0.125 * std::pow(1024.0, 25.0 / 40.0), 1.0}},  // as before: the "Default" program
        {kInf, {2, 3, 0.05, 0.125 * std::pow(1024.0, 25.0 / 40.0), 1.0}},
        {-kInf, {2, 3, 0.05, 0.125 * std::pow(1024.0, 25.0 / 40.0), 1.0}},
        {-7.0f, {0, 0, 0.005, 0.125, 1.0}},
        {1e9f, {2, 6, 0.5, 128.0, top}},
    };
    for (const Case& c : cases) {
        Host host;
        host.plugin.run(0);
        for (float& value : host.controls) {
            value = c.value;
        }
        host.plugin.run(64);
        const EngineValues got = valuesOf(host.plugin.getEngine());
        EXPECT_EQ(got.process, c.expected.process) << c.value;
        EXPECT_EQ(got.ratio, c.expected.ratio) << c.value;
        EXPECT_NEAR(got.time, c.expected.time, 1e-12) << c.value;
        EXPECT_NEAR(got.drive, c.expected.drive, 1e-9) << c.value;
        EXPECT_NEAR(got.output, c.expected.output, 1e-9) << c.value;
        for (const float sample : host.outL) {
            ASSERT_TRUE(std::isfinite(sample)) << c.value;
        }
    }
}

TEST(Lv2Buffers, MonoHostsInPlaceBuffersAndMissingBuffersAreServed) {
    // Reference: left channel alone, fed to both inputs from separate buffers.
    Host stereo;
    stereo.inR = stereo.inL;
    stereo.plugin.connectPort(kInputRight, stereo.inR.data());
    stereo.plugin.run(kFrames);

    // A mono host connects the same buffer twice.
    Host mono;
    mono.plugin.connectPort(kInputRight, mono.inL.data());
    mono.plugin.run(kFrames);
    EXPECT_EQ(mono.outL, stereo.outL);
    EXPECT_EQ(mono.outR, stereo.outR);

    // In place: each output is its input buffer.
    Host inPlace;
    inPlace.inR = inPlace.inL;
    inPlace.plugin.connectPort(kOutputLeft, inPlace.inL.data());
    inPlace.plugin.connectPort(kOutputRight, inPlace.inR.data());
    inPlace.plugin.run(kFrames);
    EXPECT_EQ(inPlace.inL, stereo.outL);
    EXPECT_EQ(inPlace.inR, stereo.outR);

    // Disconnected ports, blocks of 0 frames and ports out of range do nothing harmful.
    Host bare;
    bare.plugin.connectPort(99, bare.outL.data());
    bare.plugin.run(0);
    for (std::uint32_t port = 0; port < kNumPorts; ++port) {
        bare.plugin.connectPort(port, nullptr);
    }
    bare.plugin.run(kFrames);
    bare.plugin.run(0);
    // One output and no input: silence through the engine (its dither is
    // far below any sample a host records).
    bare.plugin.connectPort(kOutputRight, bare.outR.data());
    bare.outR.assign(kFrames, 1.0f);
    bare.plugin.run(kFrames);
    for (const float sample : bare.outR) {
        ASSERT_LT(std::fabs(sample), 1e-9f);
    }
}

// The gain-reduction port is the reduction the engine applies to the block's
// last sample, in dB; the needle port is the editor's meter, with the swing
// its smoothing filter makes after every activation.
TEST(Lv2Meters, GainReductionIsTheEnginesAndTheNeedleFollowsTheMeter) {
    Host host;
    EXPECT_EQ(host.gainReduction, -1.0f);  // nothing written before the first block
    for (int i = 0; i < 12; ++i) {
        host.plugin.run(kFrames);  // about a second of a loud tone at "Default"
    }
    const double meterGain = host.plugin.getEngine().getMeterGain();
    ASSERT_LT(meterGain, 0.9);
    EXPECT_FLOAT_EQ(host.meter, static_cast<float>(1.0 - meterGain));
    // Settled, the meter's smoothed gain and the engine's gain agree.
    EXPECT_GT(host.gainReduction, 1.0f);
    EXPECT_NEAR(host.gainReduction, -20.0 * std::log10(meterGain), 0.5);

    // Off applies no gain: no reduction at once, while the needle glides back.
    host.control(kProcessPort) = 0.0f;
    host.plugin.run(kFrames);
    EXPECT_EQ(host.gainReduction, 0.0f);
    EXPECT_GT(host.meter, 0.0f);

    // The conversions at the edges.
    EXPECT_EQ(gainReductionDecibels(1.0), 0.0);
    EXPECT_EQ(gainReductionDecibels(1.2), 0.0);
    EXPECT_EQ(gainReductionDecibels(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(gainReductionDecibels(0.0), 120.0);
    EXPECT_EQ(meterNeedle(1.5), 0.0);
    EXPECT_EQ(meterNeedle(-1.0), 1.0);
}

// Silence reads 0 dB from the very first block after every activation, at
// every block size, while the needle makes its start-up swing.
TEST(Lv2Meters, SilenceReadsNoReductionFromTheFirstBlockAfterEveryActivation) {
    for (const std::uint32_t frames : {1u, 64u, 512u, 4096u}) {
        SCOPED_TRACE(frames);
        Host host;
        host.inL.assign(kFrames, 0.0f);
        host.inR.assign(kFrames, 0.0f);
        for (int activation = 0; activation < 3; ++activation) {
            if (activation == 2) {
                // A loud passage before the next activation.
                const std::vector<float> loud = Host::tone(0.9, 220.0);
                host.inL.assign(loud.begin(), loud.end());  // the connected buffer stays
                host.plugin.run(kFrames);
                ASSERT_GT(host.gainReduction, 1.0f);
                host.inL.assign(kFrames, 0.0f);
            }
            host.plugin.deactivate();
            host.plugin.activate();
            for (int block = 0; block < 4; ++block) {
                host.plugin.run(frames);
                EXPECT_EQ(host.gainReduction, 0.0f) << "activation " << activation << ", block " << block;
            }
        }
        EXPECT_FLOAT_EQ(host.meter, static_cast<float>(meterNeedle(host.plugin.getEngine().getMeterGain())));
    }
    Host swing;
    swing.inL.assign(kFrames, 0.0f);
    swing.inR.assign(kFrames, 0.0f);
    swing.plugin.run(64);
    EXPECT_GT(swing.meter, 0.5f) << "the needle starts from the far end";
    EXPECT_EQ(swing.gainReduction, 0.0f);
}

// However hard the input drives the cell, the port stays within its declared
// range, 0 to 40 dB (the hardest drive comes within a hair of the top).
TEST(Lv2Meters, GainReductionNeverLeavesItsDeclaredRange) {
    struct Case {
        float process, ratio, compression;
        double amplitude;
    };
    const Case cases[] = {
        {1.0f, 6.0f, 10.0f, 1.0},  {2.0f, 6.0f, 10.0f, 1.0},  {1.0f, 6.0f, 10.0f, 1000.0},
        {2.0f, 0.0f, 10.0f, 50.0}, {1.0f, 3.0f, 0.0f, 0.001},
    };
    float highest = 0.0f;
    for (const Case& c : cases) {
        Host host;
        host.control(kProcessPort) = c.process;
        host.control(kRatioPort) = c.ratio;
        host.control(kCompressionPort) = c.compression;
        const std::vector<float> left = Host::tone(c.amplitude, 220.0), right = Host::tone(c.amplitude, 330.0);
        host.inL.assign(left.begin(), left.end());  // the connected buffers stay
        host.inR.assign(right.begin(), right.end());
        for (int block = 0; block < 20; ++block) {
            host.plugin.run(kFrames);
            ASSERT_GE(host.gainReduction, 0.0f) << c.amplitude;
            ASSERT_LE(host.gainReduction, static_cast<float>(kGainReductionMaximum)) << c.amplitude;
            highest = std::max(highest, host.gainReduction);
        }
    }
    EXPECT_GT(highest, 35.0f) << "no case drove the cell near the top of the range";
}

struct DrawCounter {
    int calls = 0;
    static void queue(void* handle) { ++static_cast<DrawCounter*>(handle)->calls; }
};

TEST(Lv2InlineDisplay, ChangesAskForAPictureThatShowsTheReduction) {
    DrawCounter counter;
    const InlineDisplayQueueDraw feature{&counter, DrawCounter::queue};
    Host host(&feature);
    host.plugin.run(kFrames);
    EXPECT_GE(counter.calls, 1);
    const int afterFirst = counter.calls;
    host.control(kProcessPort) = 0.0f;
    host.inL.assign(kFrames, 0.0f);
    host.inR.assign(kFrames, 0.0f);
    for (int i = 0; i < 200; ++i) {
        host.plugin.run(kFrames);
    }
    EXPECT_GT(counter.calls, afterFirst);
    const int settled = counter.calls;
    host.plugin.run(kFrames);
    EXPECT_EQ(counter.calls, settled);  // no change, no new picture

    EXPECT_EQ(host.plugin.renderInlineDisplay(0, 20), nullptr);
    EXPECT_EQ(host.plugin.renderInlineDisplay(100, 0), nullptr);
}

TEST(Lv2InlineDisplay, TheLitPartIsTheReductionOnATwentyDecibelScale) {
    struct Case {
        double decibels;
        int lit;
    };
    const Case cases[] = {{0.0, 0}, {-3.0, 0}, {5.0, 50}, {10.0, 100}, {20.0, 200}, {80.0, 200}};
    for (const Case& c : cases) {
        GainReductionBar bar;
        const InlineDisplayImage* image = bar.render(200, 40, c.decibels);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->width, 200);
        ASSERT_EQ(image->height, GainReductionBar::kHeight);
        ASSERT_EQ(image->stride, 800);
        const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + image->stride * (image->height / 2));
        int lit = 0;
        for (int x = 0; x < image->width; ++x) {
            EXPECT_EQ(row[x] >> 24, 0xFFu);  // opaque, so premultiplied as it stands
            lit += row[x] == 0xFFECA028u ? 1 : 0;
        }
        EXPECT_EQ(lit, c.lit) << c.decibels;
    }
    GainReductionBar low;
    EXPECT_EQ(low.render(50, 3, 6.0)->height, 3);  // never taller than the host allows
}

}  // namespace
