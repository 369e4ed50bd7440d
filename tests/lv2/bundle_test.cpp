// The bundle as hosts see it, loaded with lilv (the loader of Ardour and
// jalv): the plug-in's identity, every port, and every preset against the
// VST build's program library and display texts.
#include "tests/lv2/test_environment.h"
#include "plugin/autocomp.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/presets/presets.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Expected values come from two sources: constants written in the tests, and AutoComp objects run
// in the same process and asked for their display texts. Metadata that drifts from what the VST
// code shows therefore fails here. The fixture keeps one lilv world for the suite, and each test
// looks the plug-in up in it by URI and queries ports, presets or UI from there. Most tests only
// read descriptions; the last one instantiates the module, runs audio through it and asks it for
// an image.
constexpr const char* kLv2 = "http://lv2plug.in/ns/lv2core#";
constexpr const char* kPortProps = "http://lv2plug.in/ns/ext/port-props#";
constexpr const char* kUnits = "http://lv2plug.in/ns/extensions/units#";

// One world for every test: loading it is the slow part.
class Bundle : public ::testing::Test {
protected:
    // gtest calls this once before the first test of the suite. What a test adds to the world
    // later, such as a preset or UI resource it loads, stays there for the tests after it.
    static void SetUpTestSuite() {
        world = lilv_world_new();
        lilv_world_load_all(world);
    }
    static void TearDownTestSuite() {
        lilv_world_free(world);
        world = nullptr;
    }

    // The fixture keeps ownership of the node: callers use the pointer freely within the test but
    // must not free it. This lets node(...) be written inline as an argument. Repeated calls with
    // one URI make separate nodes.
    LilvNode* node(const std::string& uri) {
        owned.push_back(lilv_new_uri(world, uri.c_str()));
        return owned.back();
    }
    // Runs after each test while the world still exists, as the nodes belong to that world and
    // have to be freed before it.
    void TearDown() override {
        for (LilvNode* n : owned) {
            lilv_node_free(n);
        }
    }
    // A missing plug-in is reported with EXPECT because gtest's ASSERT macros need a function
    // returning void. The null still reaches the caller, so each test asserts on it before going
    // on. The plug-in belongs to the world and is not freed.
    const LilvPlugin* plugin() {
        const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node(QUORVAL_LV2_URI));
        EXPECT_NE(found, nullptr) << "no plug-in " << QUORVAL_LV2_URI << " on LV2_PATH";
        return found;
    }
    // The first value of a port's property, as a string; empty if none.
    std::string portValue(const LilvPort* port, const std::string& predicate) {
        LilvNode* value = lilv_port_get(plugin(), port, node(predicate));
        // The text is copied before the node is freed, since the C string lives inside the node.
        // Freeing null is allowed, so an absent property needs no branch of its own.
        std::string text = value != nullptr ? lilv_node_as_string(value) : "";
        lilv_node_free(value);
        return text;
    }

    static LilvWorld* world;
    std::vector<LilvNode*> owned;
};
LilvWorld* Bundle::world = nullptr;

TEST_F(Bundle, DeclaresTheCompressorItIs) {
    const LilvPlugin* p = plugin();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(lilv_plugin_verify(p));
    EXPECT_STREQ(lilv_node_as_uri(lilv_plugin_class_get_uri(lilv_plugin_get_class(p))),
                 (std::string(kLv2) + "CompressorPlugin").c_str());
    LilvNode* name = lilv_plugin_get_name(p);
    EXPECT_STREQ(lilv_node_as_string(name), "KRV Quorval");
    lilv_node_free(name);

    LilvNodes* required = lilv_plugin_get_required_features(p);
    EXPECT_EQ(lilv_nodes_size(required), 0u);  // any host can load it
    lilv_nodes_free(required);
    LilvNodes* optional = lilv_plugin_get_optional_features(p);
    EXPECT_TRUE(lilv_nodes_contains(optional, node(std::string(kLv2) + "hardRTCapable")));
    EXPECT_TRUE(lilv_nodes_contains(optional, node("http://harrisonconsoles.com/lv2/inlinedisplay#queue_draw")));
    lilv_nodes_free(optional);
    EXPECT_TRUE(lilv_plugin_has_extension_data(p, node("http://harrisonconsoles.com/lv2/inlinedisplay#interface")));
    EXPECT_FALSE(lilv_plugin_has_latency(p));
}

// Every object of a subject's property, sorted, as text.
std::vector<std::string> objectsOf(LilvWorld* world, const LilvNode* subject, const LilvNode* predicate) {
    std::vector<std::string> found;
    LilvNodes* nodes = lilv_world_find_nodes(world, subject, predicate, nullptr);
    LILV_FOREACH(nodes, it, nodes) { found.emplace_back(lilv_node_as_string(lilv_nodes_get(nodes, it))); }
    lilv_nodes_free(nodes);
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(Bundle, TheDescriptionNamesItsProjectMaintainerLicenceVersionAndTheTermsItUses) {
    const LilvPlugin* p = plugin();
    ASSERT_NE(p, nullptr);
    lilv_world_load_resource(world, lilv_plugin_get_uri(p));  // lilv reads a description when asked
    const std::string plugin = QUORVAL_LV2_URI;
    const std::string project = plugin + "/project";
    const std::string doap = "http://usefulinc.com/ns/doap#";
    const std::string rdfType = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";
    const std::string idpy = "http://harrisonconsoles.com/lv2/inlinedisplay#";
    const std::string mit = "http://opensource.org/licenses/MIT";
    // LV2 has no major version; ours is folded into an even minor version.
    const int minor = 2 * (100 * QUORVAL_VERSION_MAJOR + QUORVAL_VERSION_MINOR);
    const int micro = 2 * QUORVAL_VERSION_PATCH;
    const struct {
        std::string subject, predicate;
        std::vector<std::string> objects;
    } cases[] = {
        {idpy + "queue_draw", rdfType, {std::string(kLv2) + "Feature"}},
        {idpy + "interface", rdfType, {std::string(kLv2) + "ExtensionData"}},
        {plugin, std::string(kLv2) + "optionalFeature", {std::string(kLv2) + "hardRTCapable", idpy + "queue_draw"}},
        {plugin, std::string(kLv2) + "extensionData", {idpy + "interface"}},
        {plugin, std::string(kLv2) + "project", {project}},
        {project, rdfType, {doap + "Project"}},
        {project, doap + "name", {"KRV Quorval"}},
        {plugin, doap + "license", {mit}},
        {project, doap + "license", {mit}},
        {plugin, std::string(kLv2) + "minorVersion", {std::to_string(minor)}},
        {plugin, std::string(kLv2) + "microVersion", {std::to_string(micro)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject + " " + c.predicate);
        std::vector<std::string> expected = c.objects;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(objectsOf(world, node(c.subject), node(c.predicate)), expected);
    }

    // The maintainer, as hosts read the author: through the project.
    EXPECT_TRUE(objectsOf(world, node(plugin), node(doap + "maintainer")).empty()) << "a plug-in is no doap:Project";
    LilvNode* author = lilv_plugin_get_author_name(p);
    LilvNode* mail = lilv_plugin_get_author_email(p);
    LilvNode* homepage = lilv_plugin_get_author_homepage(p);
    ASSERT_NE(author, nullptr);
    ASSERT_NE(mail, nullptr);
    ASSERT_NE(homepage, nullptr);
    // One maker name in both builds.
    AutoComp effect{nullptr};
    char vendor[kVstMaxVendorStrLen + 1] = {};
    ASSERT_TRUE(effect.getVendorString(vendor));
    EXPECT_STREQ(lilv_node_as_string(author), vendor);
    EXPECT_EQ(std::string(lilv_node_as_uri(mail)).rfind("mailto:", 0), 0u);
    EXPECT_EQ(std::string(lilv_node_as_uri(homepage)).rfind("https://", 0), 0u);
    lilv_node_free(author);
    lilv_node_free(mail);
    lilv_node_free(homepage);

    // A short description, and a comment of more than one line.
    const auto shortDescription = objectsOf(world, node(plugin), node(doap + "shortdesc"));
    ASSERT_EQ(shortDescription.size(), 1u);
    EXPECT_FALSE(shortDescription[0].empty());
    const auto comment = objectsOf(world, node(plugin), node("http://www.w3.org/2000/01/rdf-schema#comment"));
    ASSERT_EQ(comment.size(), 1u);
    EXPECT_NE(comment[0].find('\n'), std::string::npos);
}

enum class Kind { AudioIn, AudioOut, ControlIn, ControlOut };

// One row of expectations for a port. For audio ports only symbol and kind are looked at; the
// zeros in their other fields are fillers.
struct PortCase {
    const char* symbol;
    Kind kind;
    float minimum, maximum;
    int steps;  // 0: none declared
    bool enumeration;
    bool decibels;
    int parameter;  // the VST parameter whose display gives the default, or -1
};

TEST_F(Bundle, EveryPortHasItsSymbolRangeDefaultUnitStepsAndLabels) {
    const PortCase cases[] = {
        {"in_l", Kind::AudioIn, 0, 0, 0, false, false, -1},
        {"in_r", Kind::AudioIn, 0, 0, 0, false, false, -1},
        {"out_l", Kind::AudioOut, 0, 0, 0, false, false, -1},
        {"out_r", Kind::AudioOut, 0, 0, 0, false, false, -1},
        {"process", Kind::ControlIn, 0, 2, 3, true, false, 0},
        {"ratio", Kind::ControlIn, 0, 6, 7, true, false, 2},
        {"time", Kind::ControlIn, 0, 10, 21, false, false, 4},
        {"compression", Kind::ControlIn, 0, 10, 41, false, false, 5},
        {"output", Kind::ControlIn, 0, 30, 61, false, true, 6},
        {"gain_reduction", Kind::ControlOut, 0, 40, 0, false, true, -1},
        {"meter", Kind::ControlOut, 0, 1, 0, false, false, -1},
    };
    const LilvPlugin* p = plugin();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(lilv_plugin_get_num_ports(p), std::size(cases));

    // The VST build at its "Default" program, whose display the defaults follow.
    AutoComp effect{nullptr};
    effect.selectProgram(1);
    ASSERT_STREQ(effect.getProgramAt(1)->name(), "Default");

    for (std::uint32_t i = 0; i < std::size(cases); ++i) {
        const PortCase& c = cases[i];
        SCOPED_TRACE(c.symbol);
        const LilvPort* port = lilv_plugin_get_port_by_index(p, i);
        ASSERT_NE(port, nullptr);
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(p, port)), c.symbol);
        const bool audio = c.kind == Kind::AudioIn || c.kind == Kind::AudioOut;
        const bool input = c.kind == Kind::AudioIn || c.kind == Kind::ControlIn;
        EXPECT_TRUE(lilv_port_is_a(p, port, node(std::string(kLv2) + (audio ? "AudioPort" : "ControlPort"))));
        EXPECT_TRUE(lilv_port_is_a(p, port, node(std::string(kLv2) + (input ? "InputPort" : "OutputPort"))));
        if (audio) {
            continue;
        }
        LilvNode* def = nullptr;
        LilvNode* min = nullptr;
        LilvNode* max = nullptr;
        lilv_port_get_range(p, port, &def, &min, &max);
        ASSERT_NE(min, nullptr);
        ASSERT_NE(max, nullptr);
        EXPECT_EQ(lilv_node_as_float(min), c.minimum);
        EXPECT_EQ(lilv_node_as_float(max), c.maximum);
        EXPECT_EQ(portValue(port, std::string(kUnits) + "unit"), c.decibels ? std::string(kUnits) + "db" : "");
        EXPECT_EQ(portValue(port, std::string(kPortProps) + "rangeSteps"), c.steps > 0 ? std::to_string(c.steps) : "");
        // Each control says in one line what it does; the meters need no words.
        const std::string comment = portValue(port, "http://www.w3.org/2000/01/rdf-schema#comment");
        EXPECT_EQ(comment.empty(), c.kind != Kind::ControlIn) << comment;
        EXPECT_EQ(comment.find('\n'), std::string::npos);
        EXPECT_EQ(lilv_port_has_property(p, port, node(std::string(kLv2) + "integer")), c.enumeration);
        EXPECT_EQ(lilv_port_has_property(p, port, node(std::string(kLv2) + "enumeration")), c.enumeration);

        // Scale points: one per step, each labelled as the VST build shows that step.
        std::map<int, std::string> labels;
        if (LilvScalePoints* points = lilv_port_get_scale_points(p, port)) {
            LILV_FOREACH(scale_points, it, points) {
                const LilvScalePoint* point = lilv_scale_points_get(points, it);
                labels[lilv_node_as_int(lilv_scale_point_get_value(point))] =
                    lilv_node_as_string(lilv_scale_point_get_label(point));
            }
            lilv_scale_points_free(points);
        }
        if (c.enumeration) {
            ASSERT_EQ(labels.size(), static_cast<std::size_t>(c.steps));
            AutoComp probe{nullptr};
            for (int step = 0; step < c.steps; ++step) {
                probe.setParameter(c.parameter, static_cast<float>(step) / (c.steps - 1));
                char shown[64];
                probe.getParameterDisplay(c.parameter, shown);
                EXPECT_EQ(labels[step], shown) << "step " << step;
            }
        } else {
            EXPECT_TRUE(labels.empty());
        }

        if (c.parameter >= 0) {
            ASSERT_NE(def, nullptr);
            char shown[64];
            effect.getParameterDisplay(c.parameter, shown);
            const float value = lilv_node_as_float(def);
            if (c.enumeration) {
                EXPECT_EQ(labels[static_cast<int>(value)], shown);
            } else {
                EXPECT_EQ(value, std::stof(shown));
            }
        } else {
            EXPECT_EQ(def, nullptr);
        }
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);
    }
}

// The smallest URID map a preset's state needs.
struct UridMap {
    std::vector<std::string> uris;
    // The handle points back at this very object, so a copy would still look up in the original.
    // Keep the object in place for as long as lilv may use the map.
    LV2_URID_Map map{this, &UridMap::lookup};
    static LV2_URID lookup(LV2_URID_Map_Handle handle, const char* uri) {
        auto& self = *static_cast<UridMap*>(handle);
        for (std::size_t i = 0; i < self.uris.size(); ++i) {
            if (self.uris[i] == uri) {
                // IDs are the position plus one: the first URI gets 1, the second 2, and a known
                // URI gets its old number again. Zero is never given out, because LV2 reserves it
                // for a failed mapping.
                return static_cast<LV2_URID>(i + 1);
            }
        }
        self.uris.emplace_back(uri);
        return static_cast<LV2_URID>(self.uris.size());
    }
};

// Collects what lilv reports for one preset. floatType has no initial value and must be set, from
// the same URID map the state was made with, before the callback runs.
struct PresetValues {
    std::map<std::string, float> values;
    std::vector<std::string> problems;
    LV2_URID floatType;
    static void take(const char* symbol, void* data, const void* value, std::uint32_t size, std::uint32_t type) {
        auto& self = *static_cast<PresetValues*>(data);
        if (type != self.floatType || size != sizeof(float)) {
            // The callback returns nothing to lilv, so a wrong type is noted here and the test
            // reports it afterwards. Such a port gets no entry in values.
            self.problems.push_back(std::string(symbol) + " is not a float");
            return;
        }
        float v;
        std::memcpy(&v, value, sizeof v);
        self.values[symbol] = v;
    }
};

TEST_F(Bundle, TheLibraryProgramsArePresetsWithTheVstBuildsNamesAndValues) {
    const LilvPlugin* p = plugin();
    ASSERT_NE(p, nullptr);
    UridMap urids;
    std::map<std::string, std::map<std::string, float>> presets;  // by label
    LilvNodes* related = lilv_plugin_get_related(p, node(LV2_PRESETS__Preset));
    LILV_FOREACH(nodes, it, related) {
        const LilvNode* preset = lilv_nodes_get(related, it);
        // The preset's own data has to be in the world before a state can be built from it;
        // discovery alone need not have read it.
        lilv_world_load_resource(world, preset);
        LilvState* state = lilv_state_new_from_world(world, &urids.map, preset);
        ASSERT_NE(state, nullptr) << lilv_node_as_uri(preset);
        PresetValues values;
        values.floatType = urids.map.map(urids.map.handle, "http://lv2plug.in/ns/ext/atom#Float");
        lilv_state_emit_port_values(state, PresetValues::take, &values);
        EXPECT_TRUE(values.problems.empty()) << values.problems.front();
        const std::string label = lilv_state_get_label(state) != nullptr ? lilv_state_get_label(state) : "";
        // Checked before the assignment below, which would silently overwrite the earlier preset
        // of the same label.
        EXPECT_EQ(presets.count(label), 0u) << "two presets named " << label;
        presets[label] = values.values;
        lilv_state_free(state);
    }
    lilv_nodes_free(related);

    // Every program of the menu but the working one, "Current".
    AutoComp effect{nullptr};
    ASSERT_EQ(presets.size(), 32u);
    const struct {
        const char* symbol;
        int parameter;
    } controls[] = {{"process", 0}, {"ratio", 2}, {"time", 4}, {"compression", 5}, {"output", 6}};
    // Indexed by the port value, so process 2 is expected to show "Valve" and ratio 6 to show
    // "10:1".
    const char* const processTexts[] = {"Off", "Clear", "Valve"};
    const char* const ratioTexts[] = {"1.2:1", "1.5:1", "2:1", "3:1", "4:1", "6:1", "10:1"};
    for (int program = 1; program < CPresetSystemEffect::kNumPrograms; ++program) {
        effect.selectProgram(program);
        const std::string name(effect.getProgramAt(program)->name());
        SCOPED_TRACE(name);
        ASSERT_EQ(presets.count(name), 1u);
        const std::map<std::string, float>& values = presets[name];
        // Together with the lookup of each symbol below, this demands exactly these five ports: a
        // preset that also sets another one fails.
        ASSERT_EQ(values.size(), std::size(controls));
        for (const auto& control : controls) {
            char shown[64];
            effect.getParameterDisplay(control.parameter, shown);
            ASSERT_EQ(values.count(control.symbol), 1u) << control.symbol;
            const float value = values.at(control.symbol);
            if (control.parameter == 0) {
                EXPECT_STREQ(processTexts[static_cast<int>(value)], shown);
            } else if (control.parameter == 2) {
                EXPECT_STREQ(ratioTexts[static_cast<int>(value)], shown);
            } else {
                EXPECT_EQ(value, std::stof(shown)) << control.symbol;
            }
        }
    }
}

TEST_F(Bundle, DeclaresTheEditorAsAnX11UiFedByThePorts) {
    const LilvPlugin* p = plugin();
    ASSERT_NE(p, nullptr);
    LilvUIs* uis = lilv_plugin_get_uis(p);
    ASSERT_EQ(lilv_uis_size(uis), 1u);
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    const std::string uiPrefix = "http://lv2plug.in/ns/extensions/ui#";
    EXPECT_STREQ(lilv_node_as_uri(lilv_ui_get_uri(ui)), QUORVAL_LV2_URI "/ui");
    EXPECT_TRUE(lilv_ui_is_a(ui, node(uiPrefix + "X11UI")));
    char* binary = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
    EXPECT_TRUE(std::filesystem::exists(binary)) << binary;
    lilv_free(binary);

    const LilvNode* uiNode = lilv_ui_get_uri(ui);
    lilv_world_load_resource(world, uiNode);
    const auto values = [&](const std::string& predicate) {
        std::vector<std::string> found;
        LilvNodes* nodes = lilv_world_find_nodes(world, uiNode, node(predicate), nullptr);
        LILV_FOREACH(nodes, it, nodes) { found.emplace_back(lilv_node_as_string(lilv_nodes_get(nodes, it))); }
        lilv_nodes_free(nodes);
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(values(std::string(kLv2) + "requiredFeature"),
              (std::vector<std::string>{uiPrefix + "idleInterface", uiPrefix + "parent"}));
    // ui:resize is deprecated: used when a host offers it, not declared.
    EXPECT_EQ(values(std::string(kLv2) + "optionalFeature"), (std::vector<std::string>{uiPrefix + "touch"}));
    EXPECT_EQ(values(std::string(kLv2) + "extensionData"), (std::vector<std::string>{uiPrefix + "idleInterface"}));
    // The meter port is an output, which hosts send a UI only when asked.
    LilvNodes* notifications = lilv_world_find_nodes(world, uiNode, node(uiPrefix + "portNotification"), nullptr);
    ASSERT_EQ(lilv_nodes_size(notifications), 1u);
    const LilvNode* notification = lilv_nodes_get_first(notifications);
    LilvNode* symbol = lilv_world_get(world, notification, node(std::string(kLv2) + "symbol"), nullptr);
    LilvNode* protocol = lilv_world_get(world, notification, node(uiPrefix + "protocol"), nullptr);
    EXPECT_STREQ(lilv_node_as_string(symbol), "meter");
    EXPECT_STREQ(lilv_node_as_uri(protocol), (uiPrefix + "floatProtocol").c_str());
    lilv_node_free(symbol);
    lilv_node_free(protocol);
    lilv_nodes_free(notifications);
    lilv_uis_free(uis);
}

struct QueueDrawCounter {
    int calls = 0;
    // Static because the module calls it through a plain function pointer; the counter travels as
    // the handle.
    static void queue(void* handle) { ++static_cast<QueueDrawCounter*>(handle)->calls; }
};

// The inline display's records as the host side sees them.
struct HostImage {
    // The module fills this record and the test reads it through a cast, so the order and types of
    // the fields are part of the interface and must not change.
    unsigned char* data;
    int width, height, stride;
};
struct HostQueueDraw {
    void* handle;
    void (*queueDraw)(void*);
};
struct HostInlineDisplay {
    HostImage* (*render)(void*, std::uint32_t, std::uint32_t);
};

TEST_F(Bundle, TheModuleRunsAndDrawsItsInlineDisplayThroughLilv) {
    const LilvPlugin* p = plugin();
    ASSERT_NE(p, nullptr);
    QueueDrawCounter counter;
    HostQueueDraw queueDraw{&counter, QueueDrawCounter::queue};
    const LV2_Feature queueDrawFeature{"http://harrisonconsoles.com/lv2/inlinedisplay#queue_draw", &queueDraw};
    // The list ends with a null entry, as LV2 requires. The feature, its record and the counter
    // are locals declared before the instance, which is freed before they go out of scope.
    const LV2_Feature* features[] = {&queueDrawFeature, nullptr};
    LilvInstance* instance = lilv_plugin_instantiate(p, 48000.0, features);
    ASSERT_NE(instance, nullptr);

    constexpr std::uint32_t kFrames = 4800;
    // The output starts at 99, far above the 0.9 peak of the input, so an untouched buffer can be
    // told from a processed one. At 48 kHz the block lasts 0.1 s, and 0.05 radians per frame makes
    // about 38 cycles of sine in it.
    std::vector<float> in(kFrames), out(kFrames, 99.0f);
    for (std::uint32_t i = 0; i < kFrames; ++i) {
        in[i] = 0.9f * static_cast<float>(std::sin(i * 0.05));
    }
    float controls[] = {2.0f, 6.0f, 5.0f, 10.0f, 0.0f};  // Valve, 10:1, most compression
    // Both start below their declared ranges, so the checks after the run pass only if the module
    // has written them.
    float reduction = -1.0f, meter = -1.0f;
    // A mono host: one buffer on both inputs, the second output left unconnected.
    lilv_instance_connect_port(instance, 0, in.data());
    lilv_instance_connect_port(instance, 1, in.data());
    lilv_instance_connect_port(instance, 2, out.data());
    lilv_instance_connect_port(instance, 3, nullptr);
    for (std::uint32_t i = 0; i < 5; ++i) {
        // Control ports 4 to 8 take the array in the order process, ratio, time, compression,
        // output. The module gets addresses, not values, so the array must live until the last
        // run.
        lilv_instance_connect_port(instance, 4 + i, &controls[i]);
    }
    lilv_instance_connect_port(instance, 9, &reduction);
    lilv_instance_connect_port(instance, 10, &meter);
    lilv_instance_activate(instance);
    lilv_instance_run(instance, 0);
    EXPECT_EQ(out[0], 99.0f);  // a block of no frames writes nothing
    lilv_instance_run(instance, kFrames);
    EXPECT_NE(out[0], 99.0f);
    EXPECT_GT(reduction, 3.0f);
    EXPECT_GT(meter, 0.0f);
    EXPECT_GE(counter.calls, 1);

    const auto* display = static_cast<const HostInlineDisplay*>(
        lilv_instance_get_extension_data(instance, "http://harrisonconsoles.com/lv2/inlinedisplay#interface"));
    ASSERT_NE(display, nullptr);
    const HostImage* image = display->render(lilv_instance_get_handle(instance), 160, 50);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 160);
    EXPECT_LE(image->height, 50);
    EXPECT_GT(image->height, 0);
    // Four bytes per pixel without padding: 640 bytes a row. The width is used in full, while the
    // height may come out below the 50 offered.
    EXPECT_EQ(image->stride, 160 * 4);
    EXPECT_EQ(lilv_instance_get_extension_data(instance, "http://example.org/unknown"), nullptr);

    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

}  // namespace
