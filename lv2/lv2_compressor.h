// One LV2 instance: the engine, the host's port buffers, and the inline
// display's picture. run() reads the five controls, hands changed ones to
// the engine as the VST build's setParameter does, processes the block and
// writes the two output ports (the gain reduction the engine applies, and
// the needle of the editor's meter); it allocates nothing.
#pragma once

#include "lv2/control_ports.h"
#include "lv2/gain_reduction_bar.h"
#include "lv2/inline_display_api.h"
#include "dsp/engine/opto_compressor.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace quorval::lv2 {

class Lv2Compressor {
public:
    // queueDraw may be null (a host without the inline display).
    Lv2Compressor(double sampleRate, const InlineDisplayQueueDraw* queueDraw);

    // A null buffer disconnects the port; an index out of range is ignored.
    void connectPort(std::uint32_t port, void* buffer);
    void activate();
    void deactivate();
    void run(std::uint32_t frames);

    // The inline display's picture (host's non-real-time thread).
    InlineDisplayImage* renderInlineDisplay(std::uint32_t width, std::uint32_t maxHeight);

    const OptoCompressor& getEngine() const { return engine; }

private:
    // Takes a port value to the engine; a value that is not finite is
    // ignored (the control keeps what it had), one out of range counts as
    // its end of the range.
    void applyControl(int control, float portValue);
    void readControls();
    void writeMeters();

    OptoCompressor engine;
    double sampleRate;
    const InlineDisplayQueueDraw* queueDraw;

    const float* inputs[2] = {};
    float* outputs[2] = {};
    std::array<const float*, kNumControls> controls{};
    float* gainReduction = nullptr;
    float* meter = nullptr;

    // The last port value taken, per control, so that only changes reach
    // the engine; NaN before the first.
    std::array<float, kNumControls> lastPortValues{};

    std::atomic<double> displayedReduction{0.0};
    double queuedReduction = 0.0;
    GainReductionBar bar;
};

}  // namespace quorval::lv2
