#include <chrono>

#include "platform/vstgui/platform_window.h"

namespace VSTGUI {

unsigned long steadyTicks() {
    using namespace std::chrono;
    return static_cast<unsigned long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace VSTGUI
