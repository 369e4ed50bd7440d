#include "tests/windows/test_signals.h"

#include <cstdint>
#include <cstdio>

namespace host {

namespace {

// Frames per case, whatever its sample rate. The render check in vst_host.cpp repeats this number
// and must change with it.
constexpr std::size_t kFrames = 44100;
// Effect parameter for each slot of RenderCase::parameters: slot 1, the ratio, goes to parameter
// 2. The spare parameters 1 and 3 are skipped.
constexpr VstInt32 kParameterIndex[5] = {0, 2, 4, 5, 6};

// A 32-bit linear congruential generator: the same numbers everywhere.
struct Lcg {
    std::uint32_t state;
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus, so no explicit
    // remainder is needed.
    std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
    // Maps the 32-bit range to -1 up to but not including 1: a state of 0 gives -1, and 2^31 gives
    // 0.
    double uniform() { return static_cast<double>(next()) / 2147483648.0 - 1.0; }
};

}  // namespace

const std::vector<RenderCase>& renderCases() {
    static const std::vector<RenderCase> cases = {
        {"off", 44100.0f, {0.0f, 0.5f, 0.5f, 0.5f, 0.0f}},
        {"clear 3:1", 44100.0f, {0.5f, 0.5f, 0.5f, 0.5f, 0.15f}},
        {"clear 1.2:1 slow", 48000.0f, {0.5f, 0.0f, 1.0f, 0.3f, 0.3f}},
        {"valve 10:1 fast", 44100.0f, {1.0f, 1.0f, 0.0f, 0.9f, 0.1f}},
        {"valve 6:1 loud", 96000.0f, {1.0f, 5.0f / 6.0f, 0.35f, 1.0f, 0.5f}},
        {"valve 2:1 at 22050", 22050.0f, {0.8f, 2.0f / 6.0f, 0.6f, 0.65f, 0.2f}},
    };
    return cases;
}

void makeSignal(std::vector<double>& left, std::vector<double>& right, std::size_t frames) {
    left.assign(frames, 0.0);
    right.assign(frames, 0.0);
    // cos and sin of 2 pi 441 / 44100, as literals: a rotation that needs no sin().
    const double c = 0.99802672842827156;
    // Each step turns the point (x, y) by 1/100 of a circle, so y is a sine with a period of 100
    // samples. The new x waits in nx because y still needs the old one.
    const double s = 0.062790519529313374;
    double x = 1.0;
    double y = 0.0;
    Lcg noise{12345u};
    for (std::size_t n = 0; n < frames; ++n) {
        // Level changes every 4410 frames, or 44.1 periods, so the switch falls inside a cycle.
        const double loud = (n / 4410) % 2 == 0 ? 0.9 : 0.05;
        left[n] = loud * y;
        const double nx = c * x - s * y;
        y = s * x + c * y;
        x = nx;
        // The offset is on for the middle third of every 6615 frames: 2205 to 4409, then 8820 to
        // 11024.
        const double step = (n / 2205) % 3 == 1 ? 0.6 : 0.0;
        right[n] = 0.3 * noise.uniform() + step;
    }
}

// The context is handed to create unchanged. If create returns null, rendering stops and out stays
// short, which the caller can see from its size.
void renderAll(AEffect* (*create)(void*), void* context, bool doublePrecision, std::vector<double>& out) {
    std::vector<double> left;
    std::vector<double> right;
    makeSignal(left, right, kFrames);
    std::vector<float> leftFloat(left.begin(), left.end());
    std::vector<float> rightFloat(right.begin(), right.end());

    for (const RenderCase& c : renderCases()) {
        AEffect* effect = create(context);
        if (effect == nullptr) {
            return;
        }
        // Rate, block size and parameters are set before effMainsChanged switches processing on,
        // so the first block already runs with the case's settings.
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, c.sampleRate);
        effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
        for (int i = 0; i < 5; ++i) {
            effect->setParameter(effect, kParameterIndex[i], c.parameters[i]);
        }
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);

        std::vector<double> outLeft(kFrames);
        std::vector<double> outRight(kFrames);
        std::vector<float> outLeftFloat(kFrames);
        std::vector<float> outRightFloat(kFrames);
        // Reseeded for each case, so both precisions see the same block sequence. Lengths run from
        // 1 to 512, the size announced above; the first one is 1 + 2307240148 % 512 = 213. The
        // last block is cut to end exactly at kFrames.
        Lcg blocks{777u};
        for (std::size_t done = 0; done < kFrames;) {
            std::size_t block = 1 + blocks.next() % 512;
            if (block > kFrames - done) {
                block = kFrames - done;
            }
            const VstInt32 frames = static_cast<VstInt32>(block);
            if (doublePrecision) {
                double* in[2] = {left.data() + done, right.data() + done};
                double* outs[2] = {outLeft.data() + done, outRight.data() + done};
                effect->processDoubleReplacing(effect, in, outs, frames);
            } else {
                float* in[2] = {leftFloat.data() + done, rightFloat.data() + done};
                float* outs[2] = {outLeftFloat.data() + done, outRightFloat.data() + done};
                effect->processReplacing(effect, in, outs, frames);
            }
            done += block;
        }
        if (!doublePrecision) {
            // Widening float to double is exact, so both renderings share one file format without
            // adding error.
            outLeft.assign(outLeftFloat.begin(), outLeftFloat.end());
            outRight.assign(outRightFloat.begin(), outRightFloat.end());
        }
        out.insert(out.end(), outLeft.begin(), outLeft.end());
        out.insert(out.end(), outRight.begin(), outRight.end());
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
}

bool writeDoubles(const std::string& path, const std::vector<double>& values) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(values.data(), sizeof(double), values.size(), file) == values.size();
    // fclose comes first in the expression so that the file is closed even after a short write; it
    // can also fail itself when buffered data is flushed.
    return std::fclose(file) == 0 && ok;
}

bool readDoubles(const std::string& path, std::vector<double>& values) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    values.clear();
    double buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, sizeof(double), 4096, file)) > 0) {
        values.insert(values.end(), buffer, buffer + got);
    }
    std::fclose(file);
    return true;
}

}  // namespace host
