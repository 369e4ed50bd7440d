#include "vst3/parameter_list.h"

#include "dsp/engine/opto_compressor.h"
#include "platform/vst3/controller.h"
#include "plugin/parameters.h"
#include "presets/parameter_table.h"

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

// The five in use, as the parameter table describes them.
ParameterDescription fromTable(ParameterId id) {
    const quorval::ParameterDescription& p = *parameterAt(static_cast<int>(id));
    const bool stepped = p.kind == ParameterKind::stepped;
    ::vst3::int32 flags = p.automatable ? ::vst3::kCanAutomate : 0;
    if (stepped) {
        flags |= ::vst3::kIsList;
    }
    const bool decibels = p.lv2Unit != nullptr && std::strcmp(p.lv2Unit, "db") == 0;
    return {id,
            p.name,
            p.shortName,
            decibels ? "dB" : "",
            stepped ? p.displaySteps - 1 : 0,
            p.displayMaximum,
            p.defaultValue,
            flags};
}

std::array<ParameterDescription, 8> makeList() {
    return {{
        fromTable(kProcessId),
        fromTable(kRatioId),
        fromTable(kTimeId),
        fromTable(kCompressionId),
        fromTable(kOutputId),
        {kBypassId, "Bypass", "Bypass", "", 1, 1.0, 0.0, ::vst3::kCanAutomate | ::vst3::kIsBypass},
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
    if (drivesEngine(id)) {
        char text[24];
        formatParameterDisplay(*parameterAt(static_cast<int>(id)), v, text);
        return text;
    }
    switch (id) {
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
    if (drivesEngine(id)) {
        const quorval::ParameterDescription& p = *parameterAt(static_cast<int>(id));
        if (p.kind == ParameterKind::stepped) {
            for (std::size_t step = 0; step < p.stepTexts.size(); ++step) {
                const std::string shown = lowerTrimmed(p.stepTexts[step]);
                // "3:1" or the "3" of it.
                const bool ratio = shown.size() > 2 && shown.compare(shown.size() - 2, 2, ":1") == 0;
                if (text == shown || (ratio && text == shown.substr(0, shown.size() - 2))) {
                    return normalisedValueOfStep(p, static_cast<int>(step));
                }
            }
            return std::nullopt;
        }
        // A number takes the nearest mark of the dial, as the editor's knob does.
        const std::optional<double> shown = number(text, "db");
        if (!shown) {
            return std::nullopt;
        }
        return normalisedValueOfStep(p, nearestDisplayStep(p, *shown));
    }
    switch (id) {
        case kBypassId:
            if (text == "on" || text == "1") {
                return 1.0;
            }
            if (text == "off" || text == "0") {
                return 0.0;
            }
            return std::nullopt;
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
        case kProcessId:
        case kRatioId: return displayStep(*parameterAt(static_cast<int>(id)), storedValue(v));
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

void applyToEngine(OptoCompressor& engine, int index, float value) { setEngineParameter(engine, index, value); }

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
