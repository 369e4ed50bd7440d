// The meter gain for hosts without an editor: a command-line renderer asks
// for it after each block to report the gain reduction.
#include "plugin/autocomp.h"

#include <cstring>

VstIntPtr AutoComp::answerMeterRequest(void* ptr) const {
    if (ptr == nullptr) {
        return 0;
    }
    const double gain = getMeterGain();
    std::memcpy(ptr, &gain, sizeof gain);  // the host's double need not be aligned
    return 1;
}
