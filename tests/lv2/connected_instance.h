// An LV2 instance as a host sets it up: every port connected to a buffer of
// its own, the controls at the "Default" program, activated.
#pragma once

#include "lv2/control_ports.h"
#include "lv2/lv2_compressor.h"

#include <cmath>
#include <vector>

// Feeds a plug-in with a test tone on each input and connects its ports to this object's own
// members, so a test changes a control by writing the member and calling run(). The ports hold
// addresses: a copied or moved instance would still use the old object's controls. Refilling a
// vector at the same size keeps its connection.
struct ConnectedInstance {
    static constexpr double kRate = 48000.0;
    static constexpr int kFrames = 4096;

    static std::vector<float> tone(double amplitude, double frequency) {
        std::vector<float> s(kFrames);
        for (int i = 0; i < kFrames; ++i) {
            s[static_cast<std::size_t>(i)] =
                static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * i / kRate));
        }
        return s;
    }

    quorval::lv2::Lv2Compressor plugin;
    // A block passed to run() may be at most kFrames long.
    std::vector<float> inL = tone(0.8, 220.0), inR = tone(0.6, 330.0), outL = std::vector<float>(kFrames),
                       outR = std::vector<float>(kFrames);
    float controls[quorval::lv2::kNumControls] = {2.0f, 3.0f, 5.0f, 5.0f, 0.0f};
    // Outside the range of both meters, so a test can see whether a block has written them.
    float gainReduction = -1.0f, meter = -1.0f;

    explicit ConnectedInstance(const quorval::lv2::InlineDisplayQueueDraw* draw = nullptr) : plugin(kRate, draw) {
        using namespace quorval::lv2;
        plugin.connectPort(kInputLeft, inL.data());
        plugin.connectPort(kInputRight, inR.data());
        plugin.connectPort(kOutputLeft, outL.data());
        plugin.connectPort(kOutputRight, outR.data());
        for (int i = 0; i < kNumControls; ++i) {
            plugin.connectPort(kProcessPort + static_cast<std::uint32_t>(i), &controls[i]);
        }
        plugin.connectPort(kGainReductionPort, &gainReduction);
        plugin.connectPort(kMeterPort, &meter);
        plugin.activate();
    }
    // Takes control ports only; kProcessPort gives controls[0].
    float& control(quorval::lv2::PortIndex port) { return controls[port - quorval::lv2::kProcessPort]; }
};
