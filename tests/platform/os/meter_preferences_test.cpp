// The four meter preferences: defaults written by the first instance, the
// -1000 rule, damaged values and the setters.
#include "plugin/autocomp.h"
#include "platform/os/preferences.h"
#include "tests/plugin/recording_host.h"
#include "tests/platform/os/settings_sandbox.h"

#include <bit>

using namespace quorval;

namespace {

using MeterPreferences = SettingsSandbox;

// Ties a stored value name to its default and to the accessor pair for it, so each test can run
// the same checks over all four preferences.
struct Preference {
    const char* name;
    float defaultValue;
    float (AutoComp::*get)();
    void (AutoComp::*set)(float);
};

// The order matters to the setter test, which pairs entry i with its own values[i].
const Preference kPreferences[] = {
    {"VUreference", -14.0f, &AutoComp::getVUreference, &AutoComp::setVUreference},
    {"VUtimeConst", 0.6f, &AutoComp::getVUtimeConst, &AutoComp::setVUtimeConst},
    {"PPMrelease", 0.6f, &AutoComp::getPPMrelease, &AutoComp::setPPMrelease},
    {"PPMhold", 1.0f, &AutoComp::getPPMhold, &AutoComp::setPPMhold},
};

TEST_F(MeterPreferences, TheFirstInstanceWritesAllFourDefaultsAsFourByteValues) {
    // Proves the store starts without the key, so the values found below can only come from the
    // constructor.
    ASSERT_FALSE(settingsStore().openForReading(kPreferencesKey));
    RecordingHost host;
    AutoComp effect(&RecordingHost::callback);
    for (const Preference& p : kPreferences) {
        SCOPED_TRACE(p.name);
        const auto bytes = storedValue(kPreferencesKey, p.name);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size(), 4u);
        EXPECT_EQ(storedFloat(kPreferencesKey, p.name), p.defaultValue);
        EXPECT_EQ((effect.*p.get)(), p.defaultValue);
    }
}

TEST_F(MeterPreferences, MinusThousandReadsAsTheDefaultAndIsOverwrittenOthersStay) {
    for (const Preference& p : kPreferences) {
        SCOPED_TRACE(p.name);
        for (const Preference& other : kPreferences) {
            // Refilled on each round, because the effect of the round before replaced one value
            // with its default. 2.5 is no preference's default, so a value reset by mistake shows
            // up.
            ASSERT_EQ(writePreference(other.name, 2.5f), 0);
        }
        ASSERT_EQ(writePreference(p.name, -1000.0f), 0);

        RecordingHost host;
        // Built after the writes. The stored value is compared before that preference's getter
        // runs, so construction itself has to replace the -1000.
        AutoComp effect(&RecordingHost::callback);
        for (const Preference& q : kPreferences) {
            // Entries are told apart by address: when p is PPMhold, it must read 1.0 and the other
            // three 2.5.
            const float expected = &q == &p ? q.defaultValue : 2.5f;
            EXPECT_EQ(storedFloat(kPreferencesKey, q.name), expected) << q.name;
            EXPECT_EQ((effect.*q.get)(), expected) << q.name;
        }
    }
}

TEST_F(MeterPreferences, DamagedValuesReadAsTheDefaultAndAreRepaired) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // The first three have a wrong size; the last two have the right size but are not finite, so a
    // size check alone would accept them.
    const Case cases[] = {
        {"empty", {}},
        {"two bytes", {0x80, 0x3f}},
        {"eight bytes", {0, 0, 0x80, 0x3f, 0, 0, 0x80, 0x3f}},
        {"NaN", {0x01, 0x00, 0xc0, 0xff}},
        {"infinity", {0x00, 0x00, 0x80, 0x7f}},
    };
    RecordingHost host;
    // Created before the damage is done, so the getter has to notice and repair it. That is why
    // the getter is called before the store is looked at.
    AutoComp effect(&RecordingHost::callback);
    for (const Case& c : cases) {
        for (const Preference& p : kPreferences) {
            SCOPED_TRACE(std::string(c.what) + " " + p.name);
            storeBytes(kPreferencesKey, p.name, c.bytes.data(), c.bytes.size());
            EXPECT_EQ((effect.*p.get)(), p.defaultValue);
            EXPECT_EQ(storedFloat(kPreferencesKey, p.name), p.defaultValue);
        }
    }
}

TEST_F(MeterPreferences, SettersStoreWhatGettersAndLaterInstancesRead) {
    // Each value differs from the default of its entry. The 0.0 for PPMhold shows that zero is
    // kept as a real value.
    const float values[] = {-20.0f, 0.3f, 1.5f, 0.0f};
    {
        RecordingHost host;
        AutoComp effect(&RecordingHost::callback);
        for (std::size_t i = 0; i < 4; ++i) {
            const Preference& p = kPreferences[i];
            (effect.*p.set)(values[i]);
            EXPECT_EQ((effect.*p.get)(), values[i]) << p.name;
        }
        // -1000 cannot be kept: it reads back as the default.
        effect.setVUreference(-1000.0f);
        EXPECT_EQ(effect.getVUreference(), -14.0f);
        // Puts -20 back, since the check after this block expects values[0] for VUreference.
        effect.setVUreference(values[0]);
    }
    RecordingHost host;
    // The first instance is gone by now, so the values can reach this one only through the store.
    AutoComp later(&RecordingHost::callback);
    for (std::size_t i = 0; i < 4; ++i) {
        const Preference& p = kPreferences[i];
        EXPECT_EQ((later.*p.get)(), values[i]) << p.name;
    }
}

}  // namespace
