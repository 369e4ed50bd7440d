// The maker's name and the vendor version a host reads come from
// cmake/version.cmake and the project's version, the one place each is set,
// like the Windows version resource and the LV2 description.
#include "plugin/autocomp.h"
#include "quorval_version.h"

bool AutoComp::getVendorString(char* text) {
    vstCopyString(text, QUORVAL_MAKER_NAME, kVstMaxVendorStrLen);
    return true;
}

VstInt32 AutoComp::getVendorVersion() { return QUORVAL_VENDOR_VERSION; }
