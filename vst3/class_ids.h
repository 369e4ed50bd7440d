// The plug-in's two classes and what the factory says about them.
#pragma once

#include "platform/vst3/base.h"

namespace quorval::vst3 {

// These two class IDs name the plug-in in every saved session and preset of
// every host. They were drawn at random once and never change.
inline constexpr ::vst3::Uid kProcessorClassId = ::vst3::makeUid(0xBB41B76D, 0x9C04E743, 0x23CE443F, 0xCCD0A082);
inline constexpr ::vst3::Uid kControllerClassId = ::vst3::makeUid(0x3012F7A5, 0x92028EE7, 0x77B6D16B, 0x8DA39197);

inline constexpr const char* kEffectName = "KRV Quorval";
inline constexpr const char* kControllerName = "KRV Quorval Controller";
inline constexpr const char* kSubCategories = "Fx|Dynamics";
inline constexpr const char* kVendor = "Velmoraworks";
inline constexpr const char* kVendorUrl = "https://velmoraworks.com";
inline constexpr const char* kVendorEmail = "support@velmoraworks.com";
// The interface version our declarations follow.
inline constexpr const char* kSdkVersion = "VST 3.7.14";

}  // namespace quorval::vst3
