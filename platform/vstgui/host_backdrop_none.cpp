#include "platform/vstgui/host_backdrop.h"

namespace VSTGUI {

std::unique_ptr<HostBackdrop> HostBackdrop::create(void* /*systemWindow*/, const CColor& /*colour*/) { return nullptr; }

}  // namespace VSTGUI
