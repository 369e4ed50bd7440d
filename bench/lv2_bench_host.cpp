#include "bench/lv2_bench_host.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/parameters/parameters.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

Lv2BenchWorld::Lv2BenchWorld() : world(lilv_world_new()) { lilv_world_load_all(world); }

Lv2BenchWorld::~Lv2BenchWorld() { lilv_world_free(world); }

// The node serves only the lookup and is freed here; the plug-in returned belongs to the world and
// must not be freed by the caller.
const LilvPlugin* Lv2BenchWorld::find(const std::string& uri) const {
    LilvNode* node = lilv_new_uri(world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node);
    lilv_node_free(node);
    return plugin;
}

// Numbers URIs in the order they are first asked for, starting at 1 because LV2 reserves 0 for "no
// URID". A repeated URI gets its earlier number, so entries must never be removed or reordered.
LV2_URID Lv2BenchWorld::map(const char* uri) {
    for (std::size_t i = 0; i < uris.size(); ++i) {
        if (uris[i] == uri) {
            return static_cast<LV2_URID>(i + 1);
        }
    }
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

// The C callback behind the map feature; the handle is the world itself, as set in uridMap.
LV2_URID Lv2BenchWorld::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<Lv2BenchWorld*>(handle)->map(uri);
}

namespace {
constexpr std::size_t kEventBufferBytes = 16384;

bool portIs(const LilvPlugin* plugin, const LilvPort* port, LilvWorld* world, const char* uri) {
    LilvNode* node = lilv_new_uri(world, uri);
    const bool is = lilv_port_is_a(plugin, port, node);
    lilv_node_free(node);
    return is;
}
}  // namespace

enum class PortKind { AudioIn, AudioOut, Control, Event, Other };

struct Lv2BenchInstance::Port {
    PortKind kind = PortKind::Other;
    bool input = false;
    std::string symbol;
    float control = 0.0f;
    float minimum = 0.0f, maximum = 0.0f;
    std::vector<float> audio;
    std::vector<std::uint64_t> event;  // 8-byte aligned, as atoms need
};

Lv2BenchInstance::Lv2BenchInstance(Lv2BenchWorld& world, const LilvPlugin* plugin_, double sampleRate, int block)
    : plugin(plugin_), maxBlock(block), nominalBlock(block), rate(static_cast<float>(sampleRate)) {
    LilvWorld* w = world.get();
    sequenceType = world.map(LV2_ATOM__Sequence);
    chunkType = world.map(LV2_ATOM__Chunk);

    const LV2_URID intType = world.map(LV2_ATOM__Int);
    options = {
        {LV2_OPTIONS_INSTANCE, 0, world.map(LV2_BUF_SIZE__minBlockLength), sizeof(std::int32_t), intType, &minBlock},
        {LV2_OPTIONS_INSTANCE, 0, world.map(LV2_BUF_SIZE__maxBlockLength), sizeof(std::int32_t), intType, &maxBlock},
        {LV2_OPTIONS_INSTANCE, 0, world.map(LV2_BUF_SIZE__nominalBlockLength), sizeof(std::int32_t), intType,
         &nominalBlock},
        {LV2_OPTIONS_INSTANCE, 0, world.map(LV2_PARAMETERS__sampleRate), sizeof(float), world.map(LV2_ATOM__Float),
         &rate},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    featureRecords = {
        {LV2_URID__map, world.mapFeature()},
        {LV2_OPTIONS__options, options.data()},
        {LV2_BUF_SIZE__boundedBlockLength, nullptr},
    };
    for (const LV2_Feature& feature : featureRecords) {
        features.push_back(&feature);
    }
    features.push_back(nullptr);

    const std::uint32_t count = lilv_plugin_get_num_ports(plugin);
    std::vector<float> defaults(count), minima(count), maxima(count);
    lilv_plugin_get_port_ranges_float(plugin, minima.data(), maxima.data(), defaults.data());
    ports.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const LilvPort* lport = lilv_plugin_get_port_by_index(plugin, i);
        Port& port = ports[i];
        port.symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, lport));
        port.input = portIs(plugin, lport, w, LV2_CORE__InputPort);
        if (portIs(plugin, lport, w, LV2_CORE__AudioPort) || portIs(plugin, lport, w, LV2_CORE__CVPort)) {
            port.kind = port.input ? PortKind::AudioIn : PortKind::AudioOut;
            port.audio.assign(static_cast<std::size_t>(block), 0.0f);
            if (port.input && portIs(plugin, lport, w, LV2_CORE__AudioPort) && mainInputs.size() < 2) {
                mainInputs.push_back(i);
            }
        } else if (portIs(plugin, lport, w, LV2_CORE__ControlPort)) {
            port.kind = PortKind::Control;
            port.control = std::isnan(defaults[i]) ? (std::isnan(minima[i]) ? 0.0f : minima[i]) : defaults[i];
            port.minimum = minima[i];
            port.maximum = maxima[i];
        } else if (portIs(plugin, lport, w, LV2_ATOM__AtomPort)) {
            port.kind = PortKind::Event;
            port.event.assign(kEventBufferBytes / sizeof(std::uint64_t), 0);
        }
    }
    if (mainInputs.empty()) {
        throw std::runtime_error("no audio input");
    }

    instance = lilv_plugin_instantiate(plugin, sampleRate, features.data());
    if (instance == nullptr) {
        throw std::runtime_error("could not be instantiated");
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        Port& port = ports[i];
        void* buffer = nullptr;
        switch (port.kind) {
            case PortKind::AudioIn:
            case PortKind::AudioOut: buffer = port.audio.data(); break;
            case PortKind::Control: buffer = &port.control; break;
            case PortKind::Event: buffer = port.event.data(); break;
            case PortKind::Other: break;
        }
        lilv_instance_connect_port(instance, i, buffer);
    }
    lilv_instance_activate(instance);
}

Lv2BenchInstance::~Lv2BenchInstance() {
    if (instance != nullptr) {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
}

// Writes the float the port is connected to, so the plug-in sees the value at its next run.
// Outputs with the same symbol are passed over.
void Lv2BenchInstance::setControl(const std::string& symbol, float value) {
    for (Port& port : ports) {
        if (port.kind == PortKind::Control && port.input && port.symbol == symbol) {
            port.control = value;
            return;
        }
    }
    throw std::runtime_error("no control port " + symbol);
}

std::vector<Lv2BenchInstance::Control> Lv2BenchInstance::controls() const {
    std::vector<Control> found;
    for (const Port& port : ports) {
        if (port.kind == PortKind::Control && port.input) {
            found.push_back({port.symbol, port.minimum, port.maximum, port.control});
        }
    }
    return found;
}

float& Lv2BenchInstance::control(const std::string& symbol) {
    for (Port& port : ports) {
        if (port.kind == PortKind::Control && port.input && port.symbol == symbol) {
            return port.control;
        }
    }
    throw std::runtime_error("no control port " + symbol);
}

void Lv2BenchInstance::run(const float* left, const float* right, int frames) {
    // Empty event buffers each block, as a host hands them over.
    for (Port& port : ports) {
        if (port.kind != PortKind::Event) {
            continue;
        }
        auto* atom = reinterpret_cast<LV2_Atom_Sequence*>(port.event.data());
        // An input's size of just the sequence body means no events. An output instead announces
        // its room, 16384 - 8 = 16376 bytes, as a chunk; the plug-in writes its own header over
        // that, hence the reset before each block.
        if (port.input) {
            atom->atom.size = sizeof(LV2_Atom_Sequence_Body);
            atom->atom.type = sequenceType;
            atom->body.unit = 0;
            atom->body.pad = 0;
        } else {
            atom->atom.size = kEventBufferBytes - sizeof(LV2_Atom);
            atom->atom.type = chunkType;
        }
    }
    const float* signal[2] = {left, right};
    for (std::size_t i = 0; i < mainInputs.size(); ++i) {
        // The plug-in reads the caller's samples directly, without a copy; the cast is needed
        // because lilv takes a non-const pointer. With a single main input only the left channel
        // is heard.
        lilv_instance_connect_port(instance, mainInputs[i], const_cast<float*>(signal[i]));
    }
    lilv_instance_run(instance, static_cast<std::uint32_t>(frames));
}
