#include "vst3/parameter_list.h"

#include "dsp/engine/opto_compressor.h"
#include "platform/vst3/controller.h"
#include "plugin/parameters.h"
#include "presets/factory_programs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorval::vst3 {

using ::vst3::ParamID;

namespace {

constexpr int kProcessSteps = 2;
constexpr int kRatioSteps = 6;

std::array<ParameterDescription, 8> makeList() {
    // Defaults are the "Default" program's, which a new instance starts with.
    const FactoryProgram& defaults = kFactoryPrograms[1];
    const ::vst3::int32 automatable = ::vst3::kCanAutomate;
    return {{
        {kProcessId, "Process", "Process", "", kProcessSteps, 2.0, defaults.process, automatable | ::vst3::kIsList},
        {kRatioId, "Ratio", "Ratio", "", kRatioSteps, 6.0, defaults.ratio, automatable | ::vst3::kIsList},
        {kTimeId, "Time", "Time", "", 0, 10.0, defaults.time, automatable},
        {kCompressionId, "Compression", "Comp", "", 0, 10.0, defaults.compression, automatable},
        {kOutputId, "Output", "Output", "dB", 0, 30.0, defaults.output, automatable},
        {kBypassId, "Bypass", "Bypass", "", 1, 1.0, 0.0, automatable | ::vst3::kIsBypass},
        {kProgramId, "Program", "Program", "", kProgramCount - 1, kProgramCount - 1.0, 0.0,
         ::vst3::kIsProgramChange | ::vst3::kIsList},
        {kGainReductionId, "Gain Reduction", "GR", "dB", 0, kGainReductionRange, 0.0, ::vst3::kIsReadOnly},
    }};
}

const std::array<ParameterDescription, 8>& list() {
    static const std::array<ParameterDescription, 8> kList = makeList();
    return kList;
}

double clampUnit(double v) { return std::clamp(v, 0.0, 1.0); }

// The stored value the VST 2 build would hold: a float in [0, 1].
float storedValue(double normalized) { return static_cast<float>(clampUnit(normalized)); }

std::string twoDecimals(double x) {
    char text[24];
    formatValue2(x, text);
    return text;
}

std::string lowerTrimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) {
        --end;
    }
    std::string out = text.substr(begin, end - begin);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// A whole text that is one finite number, optionally followed by `suffix`.
std::optional<double> number(std::string text, const char* suffix) {
    const std::size_t suffixLength = std::strlen(suffix);
    if (suffixLength > 0 && text.size() >= suffixLength &&
        text.compare(text.size() - suffixLength, suffixLength, suffix) == 0) {
        text = lowerTrimmed(text.substr(0, text.size() - suffixLength));
    }
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::span<const ParameterDescription> parameterList() { return list(); }

const ParameterDescription* findParameter(ParamID id) {
    for (const ParameterDescription& p : list()) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

bool drivesEngine(ParamID id) {
    return id == kProcessId || id == kRatioId || id == kTimeId || id == kCompressionId || id == kOutputId;
}

std::optional<std::string> valueText(ParamID id, double normalized) {
    if (std::isnan(normalized)) {
        return std::nullopt;
    }
    const double v = storedValue(normalized);
    switch (id) {
        case kProcessId: return processModeText(processModeFor(v));
        case kRatioId: return ratioText(ratioStepFor(v));
        case kTimeId: return twoDecimals(timeDialPosition(v));
        case kCompressionId: return twoDecimals(compressionDialPosition(v));
        case kOutputId: return twoDecimals(outputDecibels(v));
        case kBypassId: return v >= 0.5 ? "On" : "Off";
        case kGainReductionId: {
            char text[24];
            std::snprintf(text, sizeof text, "%.1f", v * kGainReductionRange);
            return text;
        }
        default: return std::nullopt;
    }
}

std::optional<double> valueOfText(ParamID id, const std::string& rawText) {
    const std::string text = lowerTrimmed(rawText);
    switch (id) {
        case kProcessId: {
            for (int mode = 0; mode <= kProcessSteps; ++mode) {
                if (text == lowerTrimmed(processModeText(mode))) {
                    return mode / double(kProcessSteps);
                }
            }
            return std::nullopt;
        }
        case kRatioId: {
            for (int step = 0; step <= kRatioSteps; ++step) {
                const std::string ratio = lowerTrimmed(ratioText(step));
                // "3:1" or the "3" of it.
                if (text == ratio || text == ratio.substr(0, ratio.size() - 2)) {
                    return step / double(kRatioSteps);
                }
            }
            return std::nullopt;
        }
        case kBypassId:
            if (text == "on" || text == "1") {
                return 1.0;
            }
            if (text == "off" || text == "0") {
                return 0.0;
            }
            return std::nullopt;
        case kTimeId:
        case kCompressionId:
        case kOutputId:
        case kGainReductionId: {
            const std::optional<double> plain = number(text, "db");
            if (!plain) {
                return std::nullopt;
            }
            return toNormalized(id, *plain);
        }
        default: return std::nullopt;
    }
}

double toPlain(ParamID id, double normalized) {
    const ParameterDescription* p = findParameter(id);
    if (p == nullptr || std::isnan(normalized)) {
        return 0.0;
    }
    const double v = clampUnit(normalized);
    switch (id) {
        // Steps are taken as the engine takes them (nearest, halves up), so
        // that the plain value, the text and the sound agree.
        case kProcessId: return processModeFor(storedValue(v));
        case kRatioId: return ratioStepFor(storedValue(v));
        case kProgramId: return programOfNormalized(v);
        case kBypassId: return v >= 0.5 ? 1.0 : 0.0;
        default: return v * p->plainMaximum;
    }
}

double toNormalized(ParamID id, double plain) {
    const ParameterDescription* p = findParameter(id);
    if (p == nullptr || std::isnan(plain)) {
        return 0.0;
    }
    double steps = p->plainMaximum;
    if (p->stepCount > 0) {
        plain = std::round(plain);
        steps = p->stepCount;
    }
    return clampUnit(plain / steps);
}

void applyToEngine(OptoCompressor& engine, int index, float value) {
    const double v = value;
    switch (index) {
        case kProcess: engine.setProcessMode(processModeFor(v)); break;
        case kRatio: engine.setRatioStep(ratioStepFor(v)); break;
        case kTime: engine.setTimeConstant(timeConstantFor(v)); break;
        case kCompression: engine.setDrive(driveFor(v)); break;
        case kOutput: engine.setOutputGain(outputGainFor(v)); break;
        default: break;
    }
}

double programToNormalized(int program) {
    return std::clamp(program, 0, kProgramCount - 1) / double(kProgramCount - 1);
}

int programOfNormalized(double normalized) {
    if (std::isnan(normalized)) {
        return 0;
    }
    return static_cast<int>(std::lround(clampUnit(normalized) * (kProgramCount - 1)));
}

}  // namespace quorval::vst3
