// The bundle as a host first meets it: the module's entry points, the
// factory's description of the two classes, the interfaces each object
// answers, and the host's bad calls.
#include "tests/vst3/test_plugin.h"

#include "platform/vst3/wide_text.h"
#include "quorval_version.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

using namespace vst3;
using vst3test::Bundle;

std::string text(const char* field) { return field; }

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(bundle.factory, nullptr) << bundle.problem; }
    Bundle bundle;
};

TEST(UidLayout, BytesFollowThePlatformsOrderAndTheTextTheWords) {
    // IComponent's words E831FF31 F2D54301 928EBBEE 25697802.
#if defined(_WIN32)
    const std::array<uint8, 16> expected = {0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43,
                                            0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
#else
    const std::array<uint8, 16> expected = {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                                            0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
#endif
    EXPECT_EQ(kIComponentIid.bytes, expected);
    char text[33];
    uidText(kIComponentIid, text);
    EXPECT_STREQ(text, "E831FF31F2D54301928EBBEE25697802");
    EXPECT_TRUE(sameUid(expected.data(), kIComponentIid));
    EXPECT_FALSE(sameUid(nullptr, kIComponentIid));
}

TEST_F(FactoryTest, DescribesTheEffectAndItsControllerInBothKindsOfText) {
    PFactoryInfo factoryInfo{};
    ASSERT_EQ(bundle.factory->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_EQ(text(factoryInfo.vendor), "Velmoraworks");
    EXPECT_EQ(text(factoryInfo.url), "https://velmoraworks.com");
    EXPECT_NE(std::strchr(factoryInfo.email, '@'), nullptr);
    EXPECT_EQ(factoryInfo.flags, kFactoryUnicode);

    void* object = nullptr;
    ASSERT_EQ(bundle.factory->queryInterface(&kIPluginFactory3Iid, &object), kResultOk);
    auto* factory3 = static_cast<IPluginFactory3*>(object);

    struct Expected {
        const char* category;
        const char* name;
        const char* subCategories;
        const char* cidText;  // fixed for good: sessions name the plug-in by it
    };
    const Expected expected[] = {
        {"Audio Module Class", "KRV Quorval", "Fx|Dynamics", "BB41B76D9C04E74323CE443FCCD0A082"},
        {"Component Controller Class", "KRV Quorval Controller", "", "3012F7A592028EE777B6D16B8DA39197"},
    };
    ASSERT_EQ(factory3->countClasses(), 2);
    for (int32 i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].name);
        PClassInfo info{};
        PClassInfo2 info2{};
        PClassInfoW infoW{};
        ASSERT_EQ(factory3->getClassInfo(i, &info), kResultOk);
        ASSERT_EQ(factory3->getClassInfo2(i, &info2), kResultOk);
        ASSERT_EQ(factory3->getClassInfoUnicode(i, &infoW), kResultOk);
        char cid[33];
        uidText(info.cid, cid);
        EXPECT_EQ(text(cid), expected[i].cidText);
        EXPECT_EQ(info2.cid, info.cid);
        EXPECT_EQ(infoW.cid, info.cid);
        EXPECT_EQ(info.cardinality, kManyInstances);
        EXPECT_EQ(text(info.category), expected[i].category);
        EXPECT_EQ(text(info2.category), expected[i].category);
        EXPECT_EQ(text(infoW.category), expected[i].category);
        EXPECT_EQ(text(info.name), expected[i].name);
        EXPECT_EQ(text(info2.name), expected[i].name);
        EXPECT_EQ(fromWide(infoW.name, 64), expected[i].name);
        EXPECT_EQ(text(info2.subCategories), expected[i].subCategories);
        EXPECT_EQ(text(infoW.subCategories), expected[i].subCategories);
        EXPECT_EQ(text(info2.vendor), "Velmoraworks");
        EXPECT_EQ(fromWide(infoW.vendor, 64), "Velmoraworks");
        EXPECT_EQ(text(info2.version), QUORVAL_VERSION_TEXT);
        EXPECT_EQ(fromWide(infoW.version, 64), QUORVAL_VERSION_TEXT);
        EXPECT_EQ(fromWide(infoW.sdkVersion, 64), text(info2.sdkVersion));
    }
    PClassInfo beyond{};
    EXPECT_NE(factory3->getClassInfo(2, &beyond), kResultOk);
    EXPECT_NE(factory3->getClassInfo2(-1, nullptr), kResultOk);
    EXPECT_NE(factory3->getClassInfoUnicode(2, nullptr), kResultOk);
    factory3->release();
}

TEST_F(FactoryTest, EachObjectAnswersItsInterfacesAndNoOthers) {
    vst3test::Vst3Instance instance(bundle.factory);
    ASSERT_TRUE(instance.ready());
    struct Case {
        const char* what;
        FUnknown* object;
        const Uid* iid;
        bool answers;
    };
    FUnknown* component = instance.component;
    FUnknown* controller = instance.controller;
    FUnknown* factory = bundle.factory;
    const Case cases[] = {
        {"factory, IPluginFactory2", factory, &kIPluginFactory2Iid, true},
        {"factory, IComponent", factory, &kIComponentIid, false},
        {"component, IPluginBase", component, &kIPluginBaseIid, true},
        {"component, IAudioProcessor", component, &kIAudioProcessorIid, true},
        {"component, IEditController", component, &kIEditControllerIid, false},
        {"controller, IUnitInfo", controller, &kIUnitInfoIid, true},
        {"controller, IComponent", controller, &kIComponentIid, false},
        {"controller, IBStream", controller, &kIBStreamIid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        void* object = reinterpret_cast<void*>(1);
        const tresult result = c.object->queryInterface(c.iid, &object);
        if (c.answers) {
            EXPECT_EQ(result, kResultOk);
            ASSERT_NE(object, nullptr);
            static_cast<FUnknown*>(object)->release();
        } else {
            EXPECT_EQ(result, kNoInterface);
            EXPECT_EQ(object, nullptr);
        }
    }
    // Every interface of an object leads to one FUnknown.
    void* fromComponent = nullptr;
    void* fromProcessor = nullptr;
    ASSERT_EQ(instance.component->queryInterface(&kFUnknownIid, &fromComponent), kResultOk);
    ASSERT_EQ(instance.processor->queryInterface(&kFUnknownIid, &fromProcessor), kResultOk);
    EXPECT_EQ(fromComponent, fromProcessor);
    static_cast<FUnknown*>(fromComponent)->release();
    static_cast<FUnknown*>(fromProcessor)->release();
    EXPECT_EQ(instance.component->queryInterface(&kIComponentIid, nullptr), kInvalidArgument);
}

TEST_F(FactoryTest, RefusesUnknownClassesAndMissingOutPointers) {
    const Uid unknown = makeUid(1, 2, 3, 4);
    void* object = reinterpret_cast<void*>(1);
    EXPECT_NE(bundle.factory->createInstance(&unknown, &kIComponentIid, &object), kResultOk);
    EXPECT_EQ(object, nullptr);
    PClassInfo info{};
    ASSERT_EQ(bundle.factory->getClassInfo(0, &info), kResultOk);
    EXPECT_EQ(bundle.factory->createInstance(&info.cid, &kIComponentIid, nullptr), kInvalidArgument);
    // A class asked for an interface it lacks gives nothing (and leaks nothing).
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(bundle.factory->createInstance(&info.cid, &kIBStreamIid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(bundle.factory->getFactoryInfo(nullptr), kInvalidArgument);
}

TEST_F(FactoryTest, EntryPointsNestAndTheFactoryIsOneObject) {
#if defined(_WIN32)
    auto enter = reinterpret_cast<bool (*)()>(bundle.module.symbol("InitDll"));
    auto leave = reinterpret_cast<bool (*)()>(bundle.module.symbol("ExitDll"));
    ASSERT_NE(enter, nullptr);
    EXPECT_TRUE(enter());
#else
    auto enter = reinterpret_cast<bool (*)(void*)>(bundle.module.symbol("ModuleEntry"));
    auto leave = reinterpret_cast<bool (*)()>(bundle.module.symbol("ModuleExit"));
    ASSERT_NE(enter, nullptr);
    EXPECT_TRUE(enter(bundle.module.nativeHandle()));
#endif
    ASSERT_NE(leave, nullptr);
    EXPECT_TRUE(leave());  // the bundle's own entry remains, left at its end
    auto getFactory = reinterpret_cast<IPluginFactory* (*)()>(bundle.module.symbol("GetPluginFactory"));
    IPluginFactory* again = getFactory();
    EXPECT_EQ(again, bundle.factory);
    again->release();
}

}  // namespace
