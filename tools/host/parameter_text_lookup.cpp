#include "tools/host/parameter_text_lookup.h"

#include "presets/parameter_table.h"
#include "tools/host/host_error.h"
#include "tools/host/text_matching.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace {
// Ten scan points inside every display step of every parameter our plug-in
// describes: a multiple of each parameter's number of step intervals, so
// that the scan lands inside every step of each.
constexpr int kScanPointsPerStep = 10;
constexpr int kScanSteps = [] {
    int intervals = 1;
    for (const quorval::ParameterDescription& parameter : quorval::kParameters) {
        if (parameter.displaySteps > 1) {
            intervals = std::lcm(intervals, parameter.displaySteps - 1);
        }
    }
    return kScanPointsPerStep * intervals;
}();
constexpr int kEdgeRefinements = 32;

// Puts the parameter back to where it was however the lookup ends.
class ParameterRestorer {
public:
    ParameterRestorer(PluginInstance& plugin, int index)
        : plugin(plugin), index(index), original(plugin.getParameter(index)) {}
    ~ParameterRestorer() { plugin.setParameter(index, original); }

private:
    PluginInstance& plugin;
    int index;
    float original;
};

// Leaves the parameter at `value`; putting it back is up to the ParameterRestorer further up the
// call chain.
bool showsText(PluginInstance& plugin, int index, float value, std::string_view text) {
    plugin.setParameter(index, value);
    return sameTextIgnoringCase(text, plugin.parameterDisplay(index));
}

float scanValue(int step) { return static_cast<float>(step) / kScanSteps; }

// Bisects between a value that shows the text and one that does not.
float edgeBetween(PluginInstance& plugin, int index, std::string_view text, float inside, float outside) {
    // `inside` keeps showing the text and `outside` keeps not showing it, whichever of the two is
    // larger, so one loop serves both the lower and the upper edge.
    for (int i = 0; i < kEdgeRefinements; ++i) {
        const float middle = 0.5f * (inside + outside);
        if (middle == inside || middle == outside) {
            break;
        }
        (showsText(plugin, index, middle, text) ? inside : outside) = middle;
    }
    return 0.5f * (inside + outside);
}

std::string describeTexts(const std::vector<std::string>& texts) {
    std::string list;
    if (texts.size() <= 12) {
        for (const std::string& text : texts) {
            list += (list.empty() ? "" : ", ") + ("\"" + text + "\"");
        }
    } else {
        list = "\"" + texts.front() + "\" to \"" + texts.back() + "\", " + std::to_string(texts.size()) + " steps";
    }
    return list;
}

std::optional<double> parseNumber(std::string_view text) {
    const std::string number = trimmed(text);
    double value = 0.0;
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    // The whole text has to be a number: "4:1" stops at the colon and is refused. from_chars also
    // reads "inf" and "nan", which the finite check drops.
    if (number.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The normalised value that shows `text`: the middle of the first range of
// values showing it, or its end where the range reaches 0 or 1.
std::optional<float> valueShowingText(PluginInstance& plugin, int index, std::string_view text) {
    const ParameterRestorer restorer(plugin, index);
    int first = -1;
    int last = -1;
    for (int step = 0; step <= kScanSteps; ++step) {
        if (showsText(plugin, index, scanValue(step), text)) {
            if (first < 0) {
                first = step;
            }
            last = step;
        } else if (first >= 0) {
            break;  // the first run of matching values is the one taken
        }
    }
    if (first < 0) {
        return std::nullopt;
    }
    // Besides giving the exact end, this keeps scanValue(first - 1) below from probing under 0;
    // the next test does the same above 1.
    if (first == 0) {
        return 0.0f;
    }
    if (last == kScanSteps) {
        return 1.0f;
    }
    // Each edge lies between the outermost matching step and its neighbour outside. A text shown
    // from 1/3 to 2/3 gives edges near 0.333 and 0.667 and so 0.5, well away from either change of
    // text.
    const float low = edgeBetween(plugin, index, text, scanValue(first), scanValue(first - 1));
    const float high = edgeBetween(plugin, index, text, scanValue(last), scanValue(last + 1));
    return 0.5f * (low + high);
}
}  // namespace

int findParameterByName(PluginInstance& plugin, std::string_view name) {
    std::string known;
    for (int index = 0; index < plugin.numParams(); ++index) {
        const std::string shown = trimmed(plugin.parameterName(index));
        if (shown.empty()) {
            continue;  // spare parameters have no name to be found by
        }
        // The first match wins when two parameters share a name.
        if (sameTextIgnoringCase(name, shown)) {
            return index;
        }
        known += (known.empty() ? "" : ", ") + shown;
    }
    throw HostError("unknown parameter \"" + std::string(name) + "\" (the plug-in has: " + known + ")");
}

std::vector<std::string> parameterDisplayTexts(PluginInstance& plugin, int index) {
    const ParameterRestorer restorer(plugin, index);
    std::vector<std::string> texts;
    for (int step = 0; step <= kScanSteps; ++step) {
        plugin.setParameter(index, scanValue(step));
        std::string shown = trimmed(plugin.parameterDisplay(index));
        // Only neighbouring repeats are merged, so a text that comes back after a different one is
        // listed again.
        if (texts.empty() || texts.back() != shown) {
            texts.push_back(std::move(shown));
        }
    }
    return texts;
}

// Display texts win over numbers: where the plug-in shows "1" somewhere in the middle, typing 1
// gives that position and not the top of the range.
float parameterValueFromText(PluginInstance& plugin, int index, std::string_view text) {
    if (const std::optional<float> shown = valueShowingText(plugin, index, text)) {
        return *shown;
    }
    const std::string name = trimmed(plugin.parameterName(index));
    const std::string typed(text);
    if (const std::optional<double> number = parseNumber(text)) {
        if (*number < 0.0 || *number > 1.0) {
            throw HostError("value " + typed + " for \"" + name +
                            "\" is out of range: give a normalised number from 0 to 1 or a "
                            "display text (" +
                            describeTexts(parameterDisplayTexts(plugin, index)) + ")");
        }
        return static_cast<float>(*number);
    }
    throw HostError("\"" + typed + "\" is not a value of \"" + name + "\": give one of " +
                    describeTexts(parameterDisplayTexts(plugin, index)) + " or a normalised number from 0 to 1");
}

DisplayChoice parameterValueFromDisplay(PluginInstance& plugin, int index, std::string_view text) {
    const std::string typed = trimmed(text);
    if (const std::optional<float> shown = valueShowingText(plugin, index, typed)) {
        // The search has already restored the parameter, so it is set once more to read the
        // plug-in's own spelling. The result is built before this restorer's destructor runs.
        const ParameterRestorer restorer(plugin, index);
        plugin.setParameter(index, *shown);
        return {*shown, trimmed(plugin.parameterDisplay(index)), false};
    }
    const std::string name = trimmed(plugin.parameterName(index));
    const std::vector<std::string> texts = parameterDisplayTexts(plugin, index);
    const std::optional<double> number = parseNumber(typed);
    std::vector<double> steps;
    for (const std::string& shown : texts) {
        if (const std::optional<double> step = parseNumber(shown)) {
            steps.push_back(*step);
        }
    }
    // The sizes must agree because positions in `steps` are used as positions in `texts` below; a
    // list such as "Off", "1.00", "2.00" therefore takes exact texts only.
    if (!number || steps.empty() || steps.size() != texts.size()) {
        throw HostError("\"" + typed + "\" is not a value of \"" + name + "\": give one of " + describeTexts(texts));
    }
    const auto [lowest, highest] = std::minmax_element(steps.begin(), steps.end());
    // Half a step of slack would let 10.2 pass for 10.00; a rounding hair only.
    const double slack = 1e-9 * std::max(1.0, std::fabs(*highest - *lowest));
    if (*number < *lowest - slack || *number > *highest + slack) {
        throw HostError("\"" + name + "=" + typed + "\" is out of range: \"" + name + "\" goes from " +
                        texts[static_cast<std::size_t>(lowest - steps.begin())] + " to " +
                        texts[static_cast<std::size_t>(highest - steps.begin())]);
    }
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const double distance = std::fabs(steps[i] - *number);
        const double best = std::fabs(steps[nearest] - *number);
        // With steps 1.00 and 1.50, typing 1.25 is a tie at 0.25 and takes 1.00, whichever order
        // the steps come in.
        if (distance < best || (distance == best && steps[i] < steps[nearest])) {
            nearest = i;
        }
    }
    const std::optional<float> value = valueShowingText(plugin, index, texts[nearest]);
    const bool snapped = std::fabs(steps[nearest] - *number) > slack;
    return {value.value_or(0.0f), texts[nearest], snapped};
}

// Consults no display text, so "1" means the top of the range here even if the plug-in shows a "1"
// elsewhere; the plug-in is asked only for the parameter's name in the message.
float parameterValueFromNormalised(PluginInstance& plugin, int index, std::string_view text) {
    const std::optional<double> number = parseNumber(text);
    if (!number || *number < 0.0 || *number > 1.0) {
        throw HostError("\"" + trimmed(text) + "\" is not a normalised value of \"" +
                        trimmed(plugin.parameterName(index)) + "\": normalised values go from 0 to 1");
    }
    return static_cast<float>(*number);
}
