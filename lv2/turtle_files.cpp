#include "lv2/turtle_files.h"

#include "lv2/control_ports.h"
#include "presets/factory_programs.h"

#include <cmath>
#include <cstdio>
#include <span>

namespace quorval::lv2 {

namespace {
// Program 0 is the working program ("Current"); the library starts at 1.
constexpr int kFirstLibraryProgram = 1;

const char* const kPrefixes =
    "@prefix doap:   <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf:   <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix idpy:   <http://harrisonconsoles.com/lv2/inlinedisplay#> .\n"
    "@prefix lv2:    <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset:   <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf:    <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs:   <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix ui:     <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units:  <http://lv2plug.in/ns/extensions/units#> .\n\n";

// Escapes the two characters that would end or alter a Turtle string. Others pass unchanged, so a
// text must not contain a line break.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// The text goes in unescaped. A bare file name becomes a relative IRI, which is resolved against
// the document's own location.
std::string iri(const std::string& text) { return "<" + text + ">"; }

// A Turtle long string, which may hold line breaks; our texts hold no
// quotes or backslashes to escape.
std::string longQuoted(const std::string& text) { return "\"\"\"" + text + "\"\"\""; }

// What hosts show of the plug-in besides its name.
constexpr const char* kShortDescription = "Opto compressor with seven ratio curves and Valve saturation";
constexpr const char* kDescription =
    "A compressor built around a model of an optical gain cell: its attack and release follow the\n"
    "signal as a real cell's do, through seven ratio curves from 1.2:1 to 10:1.\n"
    "\n"
    "Process: Clear compresses, Valve adds an asymmetric saturation after the gain stage, Off passes\n"
    "the signal through unchanged. Time sets how fast the cell responds, Compression how hard the\n"
    "signal drives it, Output the gain after it. The gain reduction is reported in dB.";
constexpr const char* kHomepage = "https://velmoraworks.com/";
constexpr const char* kMailbox = "mailto:support@velmoraworks.com";  // as the VST 3 factory gives it
constexpr const char* kLicense = "http://opensource.org/licenses/MIT";

// The project, with its maintainer: hosts read the author from here.
std::string projectDescription(const BundleIdentity& bundle) {
    std::string out = iri(projectUri(bundle)) + "\n    a doap:Project ;\n";
    out += "    doap:name \"KRV Quorval\" ;\n";
    out += "    doap:shortdesc " + quoted(kShortDescription) + " ;\n";
    out += "    doap:homepage " + iri(kHomepage) + " ;\n";
    out += "    doap:license " + iri(kLicense) + " ;\n";
    out += "    doap:maintainer [\n        a foaf:Organization ;\n        foaf:name " + quoted(bundle.maker) +
           " ;\n        foaf:mbox " + iri(kMailbox) + " ;\n        foaf:homepage " + iri(kHomepage) + " ;\n    ] .\n\n";
    return out;
}

// A Turtle number: a decimal with a point, or an integer where `integer`.
std::string number(double value, bool integer) {
    char text[32];
    if (integer) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(value)));
    } else if (value == std::trunc(value)) {
        // A whole value needs the forced decimal: %.9g would print 10 as "10", which Turtle reads
        // as an integer, where this gives "10.0".
        std::snprintf(text, sizeof text, "%.1f", value);
    } else {
        // Nine significant digits are enough to bring any float back exactly.
        std::snprintf(text, sizeof text, "%.9g", value);
    }
    return text;
}

std::string audioPort(int index, const char* kind, const char* symbol, const char* name) {
    return "    [\n        a lv2:AudioPort , lv2:" + std::string(kind) + " ;\n        lv2:index " +
           std::to_string(index) + " ;\n        lv2:symbol " + quoted(symbol) + " ;\n        lv2:name " + quoted(name) +
           " ;\n    ]";
}

std::string scalePoints(const ControlDescription& control) {
    std::string out;
    const std::span<const char* const> texts = control.description->stepTexts;
    for (std::size_t step = 0; step < texts.size(); ++step) {
        out += std::string(step == 0 ? "        lv2:scalePoint " : " ,\n            ") + "[ rdfs:label " +
               quoted(texts[step]) + " ; rdf:value " + std::to_string(step) + " ]";
    }
    return out + " ;\n";
}

std::string controlPort(const ControlDescription& control, double defaultValue) {
    const bool integer = control.enumeration;
    std::string out = "    [\n        a lv2:InputPort , lv2:ControlPort ;\n";
    out += "        lv2:index " + std::to_string(control.port) + " ;\n";
    out += "        lv2:symbol " + quoted(control.symbol) + " ;\n";
    out += "        lv2:name " + quoted(control.name) + " ;\n";
    out += "        lv2:default " + number(defaultValue, integer) + " ;\n";
    out += "        lv2:minimum " + number(0.0, integer) + " ;\n";
    out += "        lv2:maximum " + number(control.maximum, integer) + " ;\n";
    out += "        pprops:rangeSteps " + std::to_string(control.steps) + " ;\n";
    if (integer) {
        out += "        lv2:portProperty lv2:integer , lv2:enumeration ;\n";
        out += scalePoints(control);
    }
    if (control.description->lv2Unit != nullptr) {
        out += "        units:unit units:" + std::string(control.description->lv2Unit) + " ;\n";
    }
    if (control.description->lv2Comment != nullptr) {
        out += "        rdfs:comment " + quoted(control.description->lv2Comment) + " ;\n";
    }
    return out + "    ]";
}

// No default is written, as the host reads this port and does not set it.
std::string meterPort(int index, const char* symbol, const char* name, double maximum, bool decibels) {
    std::string out = "    [\n        a lv2:OutputPort , lv2:ControlPort ;\n";
    out += "        lv2:index " + std::to_string(index) + " ;\n";
    out += "        lv2:symbol " + quoted(symbol) + " ;\n";
    out += "        lv2:name " + quoted(name) + " ;\n";
    out += "        lv2:minimum 0.0 ;\n        lv2:maximum " + number(maximum, false) + " ;\n";
    if (decibels) {
        out += "        units:unit units:db ;\n";
    }
    return out + "    ]";
}

// The X11 UI: our editor, fed by the control ports and the meter port.
std::string uiDescription(const BundleIdentity& bundle) {
    std::string out = iri(uiUri(bundle)) + "\n    a ui:X11UI ;\n    ui:binary " + iri(bundle.uiBinary) + " ;\n";
    out += "    lv2:requiredFeature ui:idleInterface , ui:parent ;\n";
    // ui:resize is deprecated, so not declared; the UI still uses it when offered.
    out += "    lv2:optionalFeature ui:touch ;\n";
    out += "    lv2:extensionData ui:idleInterface ;\n";
    out += "    ui:portNotification [\n        ui:plugin " + iri(bundle.uri) +
           " ;\n        lv2:symbol \"meter\" ;\n        ui:protocol ui:floatProtocol ;\n    ] .\n";
    return out;
}
}  // namespace

std::string uiUri(const BundleIdentity& bundle) { return bundle.uri + "/ui"; }

std::string projectUri(const BundleIdentity& bundle) { return bundle.uri + "/project"; }

// The number in the URI is the program's table index, so reordering the library would make an
// existing URI name another program.
std::string presetUri(const BundleIdentity& bundle, int index) {
    return bundle.uri + "/preset/" + std::to_string(index);
}

std::string manifestTurtle(const BundleIdentity& bundle) {
    std::string out = kPrefixes;
    // Hosts read the manifest first and follow rdfs:seeAlso for the details, so it holds only what
    // identifies the plug-in and its presets.
    out += iri(bundle.uri) + "\n    a lv2:Plugin ;\n    lv2:binary " + iri(bundle.binary) + " ;\n    rdfs:seeAlso " +
           iri(kPluginTurtleFile) + " .\n";
    for (int p = kFirstLibraryProgram; p < kNumPrograms; ++p) {
        out += '\n';
        out += iri(presetUri(bundle, p)) + "\n    a pset:Preset ;\n    lv2:appliesTo " + iri(bundle.uri) +
               " ;\n    rdfs:seeAlso " + iri(kPresetsTurtleFile) + " .\n";
    }
    return out;
}

std::string pluginTurtle(const BundleIdentity& bundle) {
    std::string out = kPrefixes;
    // The inline display's terms, which no installed vocabulary declares.
    out += "idpy:queue_draw\n    a lv2:Feature .\n\nidpy:interface\n    a lv2:ExtensionData .\n\n";
    out += projectDescription(bundle);
    out += iri(bundle.uri) + "\n    a lv2:Plugin , lv2:CompressorPlugin ;\n";
    out += "    lv2:project " + iri(projectUri(bundle)) + " ;\n";
    out += "    doap:name \"KRV Quorval\" ;\n";
    out += "    doap:shortdesc " + quoted(kShortDescription) + " ;\n";
    out += "    rdfs:comment " + longQuoted(kDescription) + " ;\n";
    out += "    doap:license " + iri(kLicense) + " ;\n";
    out += "    lv2:minorVersion " + std::to_string(bundle.minorVersion) + " ;\n";
    out += "    lv2:microVersion " + std::to_string(bundle.microVersion) + " ;\n";
    out += "    lv2:optionalFeature lv2:hardRTCapable , idpy:queue_draw ;\n";
    out += "    lv2:extensionData idpy:interface ;\n";
    out += "    ui:ui " + iri(uiUri(bundle)) + " ;\n";
    out += "    lv2:port\n";
    out += audioPort(kInputLeft, "InputPort", "in_l", "Left in") + " ,\n";
    out += audioPort(kInputRight, "InputPort", "in_r", "Right in") + " ,\n";
    out += audioPort(kOutputLeft, "OutputPort", "out_l", "Left out") + " ,\n";
    out += audioPort(kOutputRight, "OutputPort", "out_r", "Right out") + " ,\n";
    const std::array<double, kNumControls> defaults = defaultPortValues();
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        out += controlPort(kControls[i], defaults[i]) + " ,\n";
    }
    out += meterPort(kGainReductionPort, "gain_reduction", "Gain reduction", kGainReductionMaximum, true) + " ,\n";
    out += meterPort(kMeterPort, "meter", "Meter", 1.0, false) + " .\n\n";
    return out + uiDescription(bundle);
}

// Every value a decimal: hosts hand preset values to float ports.
std::string presetsTurtle(const BundleIdentity& bundle) {
    std::string out = kPrefixes;
    for (int p = kFirstLibraryProgram; p < kNumPrograms; ++p) {
        const FactoryProgram& program = kFactoryPrograms[static_cast<std::size_t>(p)];
        const std::array<double, kNumControls> values = programPortValues(program);
        out += iri(presetUri(bundle, p)) + "\n    a pset:Preset ;\n    lv2:appliesTo " + iri(bundle.uri) +
               " ;\n    rdfs:label " + quoted(program.name) + " ;\n    lv2:port";
        for (std::size_t i = 0; i < kControls.size(); ++i) {
            // Presets address ports by symbol, not index. The symbols come from the same table as
            // the port blocks, so the two agree.
            out += std::string(i == 0 ? " " : " ,\n        ") + "[ lv2:symbol " + quoted(kControls[i].symbol) +
                   " ; pset:value " + number(values[i], false) + " ]";
        }
        out += " .\n\n";
    }
    return out;
}

}  // namespace quorval::lv2
