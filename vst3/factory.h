// The module's one factory: the effect and its controller, described in
// 8-bit and in UTF-16 text, with the vendor and the version of this build.
#pragma once

#include "platform/vst3/factory.h"

namespace quorval::vst3 {

class Factory final : public ::vst3::IPluginFactory3 {
public:
    // The module's factory, with a reference for the caller.
    static Factory* acquire();

    ::vst3::tresult QUORVAL_VST3_CALL queryInterface(const ::vst3::Uid* iid, void** object) override;
    ::vst3::uint32 QUORVAL_VST3_CALL addRef() override;
    ::vst3::uint32 QUORVAL_VST3_CALL release() override;

    ::vst3::tresult QUORVAL_VST3_CALL getFactoryInfo(::vst3::PFactoryInfo* info) override;
    ::vst3::int32 QUORVAL_VST3_CALL countClasses() override { return 2; }
    ::vst3::tresult QUORVAL_VST3_CALL getClassInfo(::vst3::int32 index, ::vst3::PClassInfo* info) override;
    ::vst3::tresult QUORVAL_VST3_CALL createInstance(const ::vst3::Uid* cid, const ::vst3::Uid* iid,
                                                     void** object) override;
    ::vst3::tresult QUORVAL_VST3_CALL getClassInfo2(::vst3::int32 index, ::vst3::PClassInfo2* info) override;
    ::vst3::tresult QUORVAL_VST3_CALL getClassInfoUnicode(::vst3::int32 index, ::vst3::PClassInfoW* info) override;
    ::vst3::tresult QUORVAL_VST3_CALL setHostContext(::vst3::FUnknown* context) override;

private:
    Factory() = default;
    ~Factory() = default;
    ::vst3::ReferenceCount references;
};

}  // namespace quorval::vst3
