#include "vst3/factory.h"

#include "platform/vst3/wide_text.h"
#include "vst3/class_ids.h"
#include "vst3/controller.h"
#include "vst3/processor.h"

#include "quorval_version.h"

#include <cstddef>
#include <new>
#include <type_traits>

namespace quorval::vst3 {

using namespace ::vst3;

namespace {

struct ClassDescription {
    const Uid* cid;
    const char* category;
    const char* name;
    const char* subCategories;
};

const ClassDescription kClasses[] = {
    {&kProcessorClassId, kAudioEffectClass, kEffectName, kSubCategories},
    {&kControllerClassId, kComponentControllerClass, kControllerName, ""},
};

const ClassDescription* classAt(int32 index) { return index >= 0 && index < 2 ? &kClasses[index] : nullptr; }

// Into a fixed-size field of either width: 8-bit text as is, 16-bit as UTF-16.
template <std::size_t Size>
void copyText(const char* text, char (&field)[Size]) {
    copyToField(text, field, Size);
}

template <std::size_t Size>
void copyText(const char* text, char16 (&field)[Size]) {
    copyToWide(text, field, Size);
}

// The three class-info structs share their first fields; the second and
// third versions add the same ones, the third in UTF-16.
template <typename Info>
tresult describeClass(int32 index, Info* info) {
    const ClassDescription* c = classAt(index);
    if (info == nullptr || c == nullptr) {
        return kInvalidArgument;
    }
    *info = {};
    info->cid = *c->cid;
    info->cardinality = kManyInstances;
    copyText(c->category, info->category);
    copyText(c->name, info->name);
    if constexpr (!std::is_same_v<Info, PClassInfo>) {
        info->classFlags = 0;
        copyText(c->subCategories, info->subCategories);
        copyText(kVendor, info->vendor);
        copyText(QUORVAL_VERSION_TEXT, info->version);
        copyText(kSdkVersion, info->sdkVersion);
    }
    return kResultOk;
}

template <typename Object>
tresult create(const Uid* iid, void** object) {
    Object* created = new (std::nothrow) Object();
    if (created == nullptr) {
        return kOutOfMemory;
    }
    const tresult result = created->queryInterface(iid, object);
    // The interface holds its own reference, or the object goes.
    created->release();
    return result;
}

}  // namespace

Factory* Factory::acquire() {
    // Lives as long as the module; the count only tells hosts' references apart.
    static Factory factory;
    factory.addRef();
    return &factory;
}

tresult Factory::queryInterface(const Uid* iid, void** object) {
    IPluginFactory3* const factory = this;
    return answerQuery(iid, object, *factory,
                       {{kFUnknownIid, factory},
                        {kIPluginFactoryIid, factory},
                        {kIPluginFactory2Iid, factory},
                        {kIPluginFactory3Iid, factory}});
}

uint32 Factory::addRef() { return references.add(); }

// The factory outlives every reference: it is the module's own.
uint32 Factory::release() { return references.drop(); }

tresult Factory::getFactoryInfo(PFactoryInfo* info) {
    if (info == nullptr) {
        return kInvalidArgument;
    }
    *info = {};
    copyToField(kVendor, info->vendor, sizeof info->vendor);
    copyToField(kVendorUrl, info->url, sizeof info->url);
    copyToField(kVendorEmail, info->email, sizeof info->email);
    info->flags = kFactoryUnicode;
    return kResultOk;
}

tresult Factory::getClassInfo(int32 index, PClassInfo* info) { return describeClass(index, info); }

tresult Factory::getClassInfo2(int32 index, PClassInfo2* info) { return describeClass(index, info); }

tresult Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) { return describeClass(index, info); }

tresult Factory::createInstance(const Uid* cid, const Uid* iid, void** object) {
    if (object == nullptr) {
        return kInvalidArgument;
    }
    *object = nullptr;
    if (sameUid(cid, kProcessorClassId)) {
        return create<Processor>(iid, object);
    }
    if (sameUid(cid, kControllerClassId)) {
        return create<Controller>(iid, object);
    }
    return kInvalidArgument;
}

tresult Factory::setHostContext(FUnknown* /*context*/) { return kResultOk; }

}  // namespace quorval::vst3
