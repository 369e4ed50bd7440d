// The settings text reader on any bytes. What it accepts has valid, distinct
// names and text values without zero bytes; formatted again and read back,
// it gives the same names, types and bytes in the same order.
#include "platform/os/settings_text.h"
#include "tests/fuzz/fuzz_support.h"

using namespace quorval;
using quorval::fuzz::textOf;

namespace {

bool sameValues(const std::vector<SettingsValue>& a, const std::vector<SettingsValue>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].data != b[i].data) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<std::vector<SettingsValue>> values = parseSettings(textOf(data, size));
    if (!values) {
        return 0;
    }
    for (std::size_t i = 0; i < values->size(); ++i) {
        const SettingsValue& value = (*values)[i];
        FUZZ_CHECK(isValidSettingsName(value.name));
        if (value.type == SettingsValueType::text) {
            FUZZ_CHECK(value.data.find('\0') == std::string::npos);
        }
        for (std::size_t j = 0; j < i; ++j) {
            FUZZ_CHECK((*values)[j].name != value.name);
        }
    }
    // The title is any text: the first line of the input.
    const std::string_view text = textOf(data, size);
    const std::string formatted = formatSettings(text.substr(0, text.find('\n')), *values);
    const std::optional<std::vector<SettingsValue>> again = parseSettings(formatted);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(sameValues(*values, *again));
    FUZZ_CHECK(formatSettings(text.substr(0, text.find('\n')), *again) == formatted);
    return 0;
}
