#include "vst3/factory.h"

#include "platform/vst3/wide_text.h"
#include "vst3/class_ids.h"
#include "vst3/controller.h"
#include "vst3/processor.h"

#include "quorval_version.h"

#include <new>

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
    if (object == nullptr) {
        return kInvalidArgument;
    }
    if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIPluginFactoryIid) || sameUid(iid, kIPluginFactory2Iid) ||
        sameUid(iid, kIPluginFactory3Iid)) {
        *object = static_cast<IPluginFactory3*>(this);
        addRef();
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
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

tresult Factory::getClassInfo(int32 index, PClassInfo* info) {
    const ClassDescription* c = classAt(index);
    if (info == nullptr || c == nullptr) {
        return kInvalidArgument;
    }
    *info = {};
    info->cid = *c->cid;
    info->cardinality = kManyInstances;
    copyToField(c->category, info->category, sizeof info->category);
    copyToField(c->name, info->name, sizeof info->name);
    return kResultOk;
}

tresult Factory::getClassInfo2(int32 index, PClassInfo2* info) {
    const ClassDescription* c = classAt(index);
    if (info == nullptr || c == nullptr) {
        return kInvalidArgument;
    }
    *info = {};
    info->cid = *c->cid;
    info->cardinality = kManyInstances;
    copyToField(c->category, info->category, sizeof info->category);
    copyToField(c->name, info->name, sizeof info->name);
    info->classFlags = 0;
    copyToField(c->subCategories, info->subCategories, sizeof info->subCategories);
    copyToField(kVendor, info->vendor, sizeof info->vendor);
    copyToField(QUORVAL_VERSION_TEXT, info->version, sizeof info->version);
    copyToField(kSdkVersion, info->sdkVersion, sizeof info->sdkVersion);
    return kResultOk;
}

tresult Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    const ClassDescription* c = classAt(index);
    if (info == nullptr || c == nullptr) {
        return kInvalidArgument;
    }
    *info = {};
    info->cid = *c->cid;
    info->cardinality = kManyInstances;
    copyToField(c->category, info->category, sizeof info->category);
    copyToWide(c->name, info->name, 64);
    info->classFlags = 0;
    copyToField(c->subCategories, info->subCategories, sizeof info->subCategories);
    copyToWide(kVendor, info->vendor, 64);
    copyToWide(QUORVAL_VERSION_TEXT, info->version, 64);
    copyToWide(kSdkVersion, info->sdkVersion, 64);
    return kResultOk;
}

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
