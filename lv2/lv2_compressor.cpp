#include "lv2/lv2_compressor.h"

#include "plugin/parameters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorval::lv2 {

namespace {
// A change of the reduction smaller than this is not worth a new picture.
constexpr double kRedrawDecibels = 0.1;
}  // namespace

Lv2Compressor::Lv2Compressor(double rate, const InlineDisplayQueueDraw* draw) : sampleRate(rate), queueDraw(draw) {
    // Until the host's first values arrive the engine holds the "Default"
    // program, as a new VST instance does.
    const std::array<double, kNumControls> defaults = defaultPortValues();
    for (int i = 0; i < kNumControls; ++i) {
        applyControl(i, static_cast<float>(defaults[static_cast<std::size_t>(i)]));
    }
    // Applying the defaults has filled these values, so the reset comes after the loop. NaN equals
    // nothing, so the host's first finite value for each control is applied even where it matches
    // the default.
    lastPortValues.fill(std::numeric_limits<float>::quiet_NaN());
    engine.suspend();
}

void Lv2Compressor::connectPort(std::uint32_t port, void* buffer) {
    switch (port) {
        case kInputLeft:
        case kInputRight: inputs[port - kInputLeft] = static_cast<const float*>(buffer); break;
        case kOutputLeft:
        case kOutputRight: outputs[port - kOutputLeft] = static_cast<float*>(buffer); break;
        case kGainReductionPort: gainReduction = static_cast<float*>(buffer); break;
        case kMeterPort: meter = static_cast<float*>(buffer); break;
        default:
            if (port >= kProcessPort && port < kProcessPort + kNumControls) {
                // Relies on the control ports being contiguous and in kControls order:
                // kCompressionPort is 7 and kProcessPort 4, so it lands in slot 3.
                controls[port - kProcessPort] = static_cast<const float*>(buffer);
            }
            break;
    }
}

void Lv2Compressor::activate() {
    // A new start forgets the signal heard before.
    engine.suspend();
    // The constructor only stores the rate; the engine first receives it here.
    engine.resume(sampleRate);
}

void Lv2Compressor::deactivate() { engine.suspend(); }

void Lv2Compressor::applyControl(int control, float portValue) {
    const std::size_t c = static_cast<std::size_t>(control);
    // As for every stored value: what is not a finite number is no value,
    // and the control keeps what it had; a value out of range takes the
    // nearer end of the range.
    if (!std::isfinite(portValue)) {
        return;
    }
    lastPortValues[c] = portValue;
    const ControlDescription& description = kControls[c];
    setEngineParameter(engine, description.parameter, normalisedValueOfPort(description, portValue));
}

void Lv2Compressor::readControls() {
    for (int i = 0; i < kNumControls; ++i) {
        const float* port = controls[static_cast<std::size_t>(i)];
        // An unconnected control keeps its current engine setting.
        if (port == nullptr) {
            continue;
        }
        const float value = *port;
        // Compared bit for bit in effect: NaN never equals, so it reaches
        // applyControl, which ignores it.
        if (value != lastPortValues[static_cast<std::size_t>(i)]) {
            applyControl(i, value);
        }
    }
}

void Lv2Compressor::run(std::uint32_t frames) {
    readControls();
    // The engine counts frames in an int; a host never sends more in one block.
    const int count = static_cast<int>(std::min<std::uint32_t>(frames, std::numeric_limits<int>::max()));
    // With one output connected both pointers name that buffer, so outLeft is null only when
    // neither is connected.
    float* outLeft = outputs[0] != nullptr ? outputs[0] : outputs[1];
    float* outRight = outputs[1] != nullptr ? outputs[1] : outputs[0];
    if (count > 0 && outLeft != nullptr) {
        const float* inLeft = inputs[0] != nullptr ? inputs[0] : inputs[1];
        const float* inRight = inputs[1] != nullptr ? inputs[1] : inputs[0];
        if (inLeft == nullptr) {
            // No input at all: silence goes through the engine.
            std::fill(outLeft, outLeft + count, 0.0f);
            std::fill(outRight, outRight + count, 0.0f);
            inLeft = outLeft;
            inRight = outRight;
        }
        engine.processBlock(inLeft, inRight, outLeft, outRight, count);
    }
    // Reached for an empty block too, so connected meter ports are refreshed by every call.
    writeMeters();
}

void Lv2Compressor::writeMeters() {
    const double meterGain = engine.getMeterGain();
    // The reduction the engine applies now, not the meter's smoothed gain,
    // whose filter starts from zero and swings up after every activation;
    // the needle keeps that swing.
    const double reduction = std::min(gainReductionDecibels(engine.getCellGainReduction()), kGainReductionMaximum);
    if (gainReduction != nullptr) {
        *gainReduction = static_cast<float>(reduction);
    }
    if (meter != nullptr) {
        *meter = static_cast<float>(meterNeedle(meterGain));
    }
    displayedReduction.store(reduction, std::memory_order_relaxed);
    if (queueDraw != nullptr && queueDraw->queue_draw != nullptr &&
        std::fabs(reduction - queuedReduction) >= kRedrawDecibels) {
        queuedReduction = reduction;
        queueDraw->queue_draw(queueDraw->handle);
    }
}

InlineDisplayImage* Lv2Compressor::renderInlineDisplay(std::uint32_t width, std::uint32_t maxHeight) {
    return bar.render(width, maxHeight, displayedReduction.load(std::memory_order_relaxed));
}

}  // namespace quorval::lv2
