#include "tools/render/render_report.h"

#include "tools/host/host_error.h"

#include <cmath>
#include <cstdio>

namespace {
// One decimal and the unit. A value that is not finite, such as the level of silence, prints as
// "-inf" with the unit.
std::string fixed(double value, const char* unit) {
    if (!std::isfinite(value)) {
        return "-inf " + std::string(unit);
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.1f %s", value, unit);
    return text;
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) {
        return "null";  // silence: JSON has no infinity
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The length of the valid UTF-8 sequence at `at`, or 0 for a byte that
// starts none (overlong forms, surrogates and values past U+10FFFF included).
std::size_t utf8Length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned lowest = 0;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    unsigned value = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (byte(at + i) & 0x3f);
    }
    if (value < lowest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) {
        return 0;
    }
    return length;
}

// A JSON string; bytes that are not UTF-8 (a file name from another
// system) become U+FFFD, so the line stays valid JSON.
std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8Length(text, at);
        if (length == 0) {
            quoted += "\xef\xbf\xbd";
            ++at;
            continue;
        }
        if (length > 1) {
            quoted.append(text, at, length);
            at += length;
            continue;
        }
        const char c = text[at++];
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string jsonLoudness(const std::string& file, const LoudnessFigures& figures) {
    return "{\"file\":" + jsonString(file) + ",\"integrated_lufs\":" + jsonNumber(figures.integratedLufs) +
           ",\"loudness_range_lu\":" + jsonNumber(figures.rangeLu) +
           ",\"true_peak_dbtp\":" + jsonNumber(figures.truePeakDbtp) + "}";
}

// Amplitude to decibels: 1.0 gives 0 dB and 2.0 about +6.02 dB. Zero gives minus infinity without
// calling log10, and jsonNumber then writes null.
double decibels(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : -INFINITY; }
}  // namespace

std::string reportText(const FileReport& report) {
    std::string text = report.input + " -> " + report.output + "\n";
    text += "  integrated loudness  " + fixed(report.inputLoudness.integratedLufs, "LUFS") + " in, " +
            fixed(report.outputLoudness.integratedLufs, "LUFS") + " out\n";
    text += "  loudness range       " + fixed(report.inputLoudness.rangeLu, "LU") + " in, " +
            fixed(report.outputLoudness.rangeLu, "LU") + " out\n";
    text += "  true peak            " + fixed(report.inputLoudness.truePeakDbtp, "dBTP") + " in, " +
            fixed(report.outputLoudness.truePeakDbtp, "dBTP") + " out\n";
    if (report.gainReduction) {
        text += "  gain reduction       " + fixed(report.gainReduction->maximumDb, "dB") + " at most, " +
                fixed(report.gainReduction->averageDb, "dB") + " on average\n";
    } else {
        text += "  gain reduction       not reported by the plug-in\n";
    }
    return text;
}

std::string reportJson(const FileReport& report) {
    // Comes first because a failed file has only default figures, which would read as real
    // measurements. A script can tell the two shapes apart by the "error" key.
    if (report.error) {
        return "{\"input\":{\"file\":" + jsonString(report.input) +
               "},\"output\":{\"file\":" + jsonString(report.output) + "},\"error\":" + jsonString(*report.error) + "}";
    }
    std::string json = "{\"input\":" + jsonLoudness(report.input, report.inputLoudness) +
                       ",\"output\":" + jsonLoudness(report.output, report.outputLoudness) + ",\"gain_reduction_db\":";
    if (report.gainReduction) {
        json += "{\"max\":" + jsonNumber(report.gainReduction->maximumDb) +
                ",\"average\":" + jsonNumber(report.gainReduction->averageDb) + "}";
    } else {
        json += "null";
    }
    // The count covers float output too, where the samples were kept; "clipped" is true only when
    // there were such samples and the output is not floating point.
    json += ",\"samples_beyond_full_scale\":" + std::to_string(report.excess.samples) +
            ",\"clipped\":" + (report.excess.samples > 0 && !report.floatingPointOutput ? "true" : "false") +
            ",\"peak_before_clipping_dbfs\":" + jsonNumber(decibels(report.excess.peak)) + "}";
    return json;
}

std::optional<std::string> fullScaleWarning(const FileReport& report) {
    if (report.excess.samples == 0) {
        return std::nullopt;
    }
    char peak[32];
    // The plus flag shows the sign of an excess: a peak of 2.0 prints as "+6.0 dBFS".
    std::snprintf(peak, sizeof peak, "%+.1f dBFS", decibels(report.excess.peak));
    const std::string count =
        std::to_string(report.excess.samples) + " sample" + (report.excess.samples == 1 ? "" : "s");
    if (report.floatingPointOutput) {
        return "warning: " + quotedPath(report.output) + " exceeds 0 dBFS: " + count + " beyond full scale, peak " +
               peak + " (kept: float output)";
    }
    return "warning: " + count + " clipped at full scale in " + quotedPath(report.output) + " (peak " + peak +
           " before clipping)";
}

void printReport(const FileReport& report, ReportStyle style, bool audioOnStandardOutput) {
    std::string text;
    if (style == ReportStyle::json) {
        text = reportJson(report) + "\n";
    } else if (style == ReportStyle::text && !report.error) {
        text = reportText(report);
    }
    if (text.empty()) {
        return;
    }
    std::FILE* stream = audioOnStandardOutput ? stderr : stdout;
    std::fputs(text.c_str(), stream);
    // Output into a file or pipe is normally held in a buffer; flushing hands over each report as
    // soon as it is written.
    std::fflush(stream);
}
