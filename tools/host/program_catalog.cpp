#include "tools/host/program_catalog.h"

#include "tools/host/host_error.h"
#include "tools/host/quorval_requests.h"
#include "tools/host/text_matching.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {
// Also ends the request loop for a plug-in that never answers 0.
constexpr int kMostPrograms = 1024;

bool isAllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}
}  // namespace

std::vector<ProgramEntry> listPrograms(PluginInstance& plugin) {
    std::vector<ProgramEntry> programs;
    if (hasQuorvalRequests(plugin)) {
        for (int index = 0; index < kMostPrograms; ++index) {
            std::array<char, 64> name{};  // the plug-in fills at most 25 bytes
            if (plugin.dispatch(effVendorSpecific, kQuorvalId, kGetProgramName, name.data(),
                                static_cast<float>(index)) == 0) {
                break;
            }
            name.back() = '\0';
            programs.push_back({index, name.data()});
        }
        // An empty answer falls through to the standard list.
        if (!programs.empty()) {
            return programs;
        }
    }
    const int count = std::clamp(plugin.numPrograms(), 0, kMostPrograms);
    for (int index = 0; index < count; ++index) {
        // A missing name still gets an entry, so position and index agree, which findProgram's
        // range check relies on.
        programs.push_back({index, plugin.programNameIndexed(index).value_or("")});
    }
    return programs;
}

int findProgram(PluginInstance& plugin, std::string_view indexOrName) {
    const std::vector<ProgramEntry> programs = listPrograms(plugin);
    const std::string typed = trimmed(indexOrName);
    // All digits are taken as an index, never as a name. A number too large for int fails in
    // from_chars and gets the same message as one past the end.
    if (isAllDigits(typed)) {
        int index = -1;
        const auto [stop, error] = std::from_chars(typed.data(), typed.data() + typed.size(), index);
        if (error == std::errc() && index >= 0 && index < static_cast<int>(programs.size())) {
            return index;
        }
        throw HostError("no program " + typed + ": the plug-in has programs 0 to " +
                        std::to_string(static_cast<int>(programs.size()) - 1));
    }
    for (const ProgramEntry& program : programs) {
        // The first of several equal names wins.
        if (sameTextIgnoringCase(typed, program.name)) {
            return program.index;
        }
    }
    throw HostError("unknown program \"" + typed + "\" (--list shows the programs)");
}

void selectProgram(PluginInstance& plugin, int index) {
    if (hasQuorvalRequests(plugin) &&
        plugin.dispatch(effVendorSpecific, kQuorvalId, kSelectProgram, nullptr, static_cast<float>(index)) != 0) {
        return;
    }
    // Reached when the vendor request is not offered or answers 0; the range is checked here only
    // for this standard route.
    if (index < 0 || index >= plugin.numPrograms()) {
        throw HostError("no program " + std::to_string(index));
    }
    plugin.dispatch(effBeginSetProgram);
    plugin.dispatch(effSetProgram, 0, index);
    plugin.dispatch(effEndSetProgram);
}
