// A careless or hostile host: many thousands of random requests in random
// order, with absurd values. The plug-in must never crash and never put out
// anything but finite samples.
#include "plugin/autocomp.h"
#include "tests/plugin/recording_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Gives one of ten extreme values half the time and an ordinary value in [0, 1) otherwise, so
// parameters also keep passing through usable settings. For example k = 3 returns 1e30, while k =
// 15 is past the table and draws a fresh number.
float oddValue(std::mt19937& random) {
    const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            1e30f,
                            -1e30f,
                            -0.5f,
                            0.0f,
                            1.0f,
                            2.0f,
                            std::numeric_limits<float>::denorm_min()};
    std::uniform_int_distribution<int> pick(0, 19);
    const int k = pick(random);
    if (k < 10) {
        return values[k];
    }
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
}

TEST(HostAbuse, RandomRequestsNeverCrashOrProduceNonFiniteAudio) {
    // Declared before the effect, so the host exists when the constructor gets the callback and
    // outlives the effect.
    RecordingHost host;
    AutoComp effect(RecordingHost::callback);
    AEffect* e = effect.getAeffect();
    // A fixed seed repeats the same run with the same build, so the step number in a failure
    // message is enough to find it again.
    std::mt19937 random(20261218);

    // Must stay the largest entry of frameCounts, since the buffers have exactly this length.
    constexpr int kMaxFrames = 40000;  // far above the declared 1024
    std::vector<float> fl(kMaxFrames), fr(kMaxFrames), fol(kMaxFrames), forr(kMaxFrames);
    std::vector<double> dl(kMaxFrames), dr(kMaxFrames), dol(kMaxFrames), dor(kMaxFrames);
    std::uniform_real_distribution<double> sample(-1.0, 1.0);
    for (int i = 0; i < kMaxFrames; ++i) {
        // The left level drops to a hundredth for every second run of 2500 samples, so the signal
        // level keeps jumping; the right channel goes up to four times full scale.
        dl[static_cast<std::size_t>(i)] = sample(random) * (i % 5000 < 2500 ? 1.0 : 0.01);
        dr[static_cast<std::size_t>(i)] = sample(random) * 4.0;
        fl[static_cast<std::size_t>(i)] = static_cast<float>(dl[static_cast<std::size_t>(i)]);
        fr[static_cast<std::size_t>(i)] = static_cast<float>(dr[static_cast<std::size_t>(i)]);
    }

    const float rates[] = {
        1.0f,      7.0f,      8000.0f, 19999.0f, 20000.0f, 44100.0f, 96000.0f,
        200000.0f, 200001.0f, 1e6f,    1e7f,     0.0f,     -1.0f,    std::numeric_limits<float>::quiet_NaN()};
    const int frameCounts[] = {0, 1, 2, 3, 64, 512, 1024, 4097, kMaxFrames};
    // Two of the twelve numbers set a parameter and two (10 and 11) reach the default branch, so
    // about 1000 of the 6000 steps process audio.
    std::uniform_int_distribution<int> action(0, 11);
    std::uniform_int_distribution<int> anyIndex(-3, 40);
    char text[256];

    for (int step = 0; step < 6000; ++step) {
        switch (action(random)) {
            case 0:
            // The two draws happen in an order the language leaves open, so another compiler may
            // get a different run from the same seed.
            case 1: e->setParameter(e, anyIndex(random), oddValue(random)); break;
            case 2: e->dispatcher(e, effMainsChanged, 0, random() % 2, nullptr, 0.0f); break;
            case 3: e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, rates[random() % std::size(rates)]); break;
            case 4:
                // The cast comes before the subtraction because random() is unsigned: a draw of 3
                // has to become -7, not a huge positive number. The announced size has no link to
                // the frame counts used below.
                e->dispatcher(e, effSetBlockSize, 0, static_cast<VstIntPtr>(random() % 100000) - 10, nullptr, 0.0f);
                break;
            case 5:
                e->dispatcher(e, effGetParamDisplay, anyIndex(random), 0, text, 0.0f);
                e->dispatcher(e, effGetParamName, anyIndex(random), 0, text, 0.0f);
                e->getParameter(e, anyIndex(random));
                break;
            case 6: {
                VstSpeakerArrangement in{}, out{};
                in.numChannels = static_cast<VstInt32>(random() % 4);
                out.numChannels = static_cast<VstInt32>(random() % 4);
                e->dispatcher(e, effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out, 0.0f);
                break;
            }
            case 7:
                e->dispatcher(e, effSetProgram, 0, anyIndex(random), nullptr, 0.0f);
                e->dispatcher(e, effGetProgramNameIndexed, anyIndex(random), 0, text, 0.0f);
                // The last argument is the program to select, here -3 to 40, so both existing and
                // impossible programs are requested.
                e->dispatcher(e, effVendorSpecific, fourCharId('K', 'R', 'Q', 'V'), 2, nullptr,
                              static_cast<float>(anyIndex(random)));
                break;
            case 8:
                // Changes only what the fake host holds; the plug-in is not called in this step.
                host.secondInputConnected = random() % 2;
                host.secondOutputConnected = random() % 2;
                break;
            case 9: {
                // Any request without a buffer, except effClose, which would end the instance.
                const VstInt32 opcode = static_cast<VstInt32>(random() % 90);
                if (opcode != effClose) {
                    // With a null pointer and random index, a request that normally fills a buffer
                    // has nowhere to write.
                    e->dispatcher(e, opcode, anyIndex(random), 0, nullptr, oddValue(random));
                }
                break;
            }
            default: {
                const int frames = frameCounts[random() % std::size(frameCounts)];
                if (random() % 2) {
                    // Both channels are passed whatever arrangement is set. The output buffers
                    // start as zeros and are not refilled between blocks, so a channel the plug-in
                    // leaves unwritten still counts as finite.
                    float* in[] = {fl.data(), fr.data()};
                    float* out[] = {fol.data(), forr.data()};
                    e->processReplacing(e, in, out, frames);
                    for (int i = 0; i < frames; ++i) {
                        ASSERT_TRUE(std::isfinite(fol[static_cast<std::size_t>(i)]) &&
                                    std::isfinite(forr[static_cast<std::size_t>(i)]))
                            << "step " << step << " sample " << i;
                    }
                } else {
                    double* in[] = {dl.data(), dr.data()};
                    double* out[] = {dol.data(), dor.data()};
                    e->processDoubleReplacing(e, in, out, frames);
                    for (int i = 0; i < frames; ++i) {
                        ASSERT_TRUE(std::isfinite(dol[static_cast<std::size_t>(i)]) &&
                                    std::isfinite(dor[static_cast<std::size_t>(i)]))
                            << "step " << step << " sample " << i;
                    }
                }
                ASSERT_TRUE(std::isfinite(effect.getMeterGain())) << "step " << step;
                // Emptied after each audio step, so the record of host calls does not grow through
                // the whole run.
                host.calls.clear();
                break;
            }
        }
    }
}

}  // namespace
