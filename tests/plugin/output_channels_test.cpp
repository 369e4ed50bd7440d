// What reaches the host's output buffers, for every speaker arrangement and
// every processing entry: each output channel either receives the engine's
// result or (the old accumulating entry) keeps what the host left there plus
// that result; a channel the arrangement does not use keeps the host's
// contents exactly.
#include "plugin/autocomp.h"
#include "tests/plugin/recording_host.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kFrames = 1000;  // several chunks of the accumulating entry, the last one short
// 3/8 is exact in binary, so the marker is the same number as float and as double and can be
// compared bit for bit.
constexpr float kMarker = 0.375f;

enum class Entry { accumulating, replacing, doubleReplacing };

const char* nameOf(Entry entry) {
    switch (entry) {
        case Entry::accumulating: return "process";
        case Entry::replacing: return "processReplacing";
        default: return "processDoubleReplacing";
    }
}

struct Arrangement {
    int inputs;
    int outputs;
};

// One plug-in set up for a single run. The host is declared before the effect, so it exists before
// the effect is constructed and is destroyed after it.
struct Instance {
    RecordingHost host;
    AutoComp effect{RecordingHost::callback};
    explicit Instance(Arrangement arrangement) {
        VstSpeakerArrangement in{}, out{};
        in.numChannels = arrangement.inputs;
        out.numChannels = arrangement.outputs;
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and is not
        // allowed in a constructor.
        EXPECT_TRUE(effect.setSpeakerArrangement(&in, &out));
        effect.setSampleRate(44100.0f);
        effect.resume();
    }
    AEffect* record() { return effect.getAeffect(); }
};

template <typename Sample>
std::vector<Sample> tone(double frequency, double amplitude) {
    std::vector<Sample> s(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        s[static_cast<std::size_t>(i)] =
            static_cast<Sample>(amplitude * std::sin(2.0 * M_PI * frequency * i / 44100.0));
    }
    return s;
}

template <typename Sample>
struct Channels {
    std::vector<Sample> left, right;
};

// Runs one entry over host buffers pre-filled with the marker.
template <typename Sample>
Channels<Sample> run(Entry entry, Arrangement arrangement, Channels<Sample> input) {
    // A new instance for every run: a compressor carries its gain from block to block, and
    // leftover state would spoil the exact comparison in check.
    Instance instance(arrangement);
    Channels<Sample> out{std::vector<Sample>(kFrames, Sample(kMarker)), std::vector<Sample>(kFrames, Sample(kMarker))};
    Sample* in[] = {input.left.data(), input.right.data()};
    Sample* o[] = {out.left.data(), out.right.data()};
    AEffect* e = instance.record();
    // The sample type decides first, since each entry accepts only its own pointer type. With
    // double, entry is ignored, so check may pass Entry::replacing for both types.
    if constexpr (sizeof(Sample) == sizeof(double)) {
        e->processDoubleReplacing(e, in, o, kFrames);
    } else if (entry == Entry::accumulating) {
        e->process(e, in, o, kFrames);
    } else {
        e->processReplacing(e, in, o, kFrames);
    }
    return out;
}

// Compares stricter than ==: 0.0 and -0.0 count as different, and a NaN equals another only with
// the same bits.
template <typename Sample>
auto bits(const std::vector<Sample>& samples) {
    using Bits = std::conditional_t<sizeof(Sample) == 8, std::uint64_t, std::uint32_t>;
    std::vector<Bits> out;
    for (Sample s : samples) {
        out.push_back(std::bit_cast<Bits>(s));
    }
    return out;
}

// Builds the expected buffers from a stereo reference run, then compares the run under test with
// them bit for bit.
template <typename Sample>
void check(Entry entry, Arrangement arrangement) {
    const Channels<Sample> input{tone<Sample>(200.0, 0.5), tone<Sample>(300.0, 0.3)};
    // The engine's result: a stereo instance given what the arrangement reads.
    const bool stereoIn = arrangement.inputs == 2;
    const bool stereoOut = arrangement.outputs == 2;
    // With one input the left tone feeds both reference channels, as the mono arrangement would.
    const Channels<Sample> engine =
        run<Sample>(Entry::replacing, {2, 2}, {input.left, stereoIn ? input.right : input.left});

    const std::vector<Sample> untouched(kFrames, Sample(kMarker));
    // With one output the right channel's result is the one that ends up in the left buffer. For 1
    // in / 1 out, the left buffer must equal engine.right and the right buffer must still hold
    // 0.375 throughout.
    Channels<Sample> expected{stereoOut ? engine.left : engine.right, stereoOut ? engine.right : untouched};
    if (entry == Entry::accumulating) {
        for (int i = 0; i < kFrames; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // Added in the sample's own precision, so the rounding matches a plug-in that adds its
            // result to the host's sample.
            expected.left[k] = Sample(kMarker) + expected.left[k];
            if (stereoOut) {
                expected.right[k] = Sample(kMarker) + expected.right[k];
            }
        }
    }
    const Channels<Sample> got = run<Sample>(entry, arrangement, input);
    EXPECT_EQ(bits(got.left), bits(expected.left));
    EXPECT_EQ(bits(got.right), bits(expected.right));
}

TEST(OutputChannels, EveryEntryInEveryArrangementWritesOnlyTheEngineResult) {
    // Three arrangements times three entries give nine cases; the trace names the failing one, for
    // example "process 1in2out".
    for (Arrangement arrangement : {Arrangement{1, 1}, Arrangement{1, 2}, Arrangement{2, 2}}) {
        for (Entry entry : {Entry::accumulating, Entry::replacing, Entry::doubleReplacing}) {
            SCOPED_TRACE(std::string(nameOf(entry)) + " " + std::to_string(arrangement.inputs) + "in" +
                         std::to_string(arrangement.outputs) + "out");
            if (entry == Entry::doubleReplacing) {
                check<double>(entry, arrangement);
            } else {
                check<float>(entry, arrangement);
            }
        }
    }
}

}  // namespace
