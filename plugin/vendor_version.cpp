// The vendor version a host reads comes from the project's version, the
// one place it is set, like the Windows version resource.
#include "plugin/autocomp.h"
#include "quorval_version.h"

VstInt32 AutoComp::getVendorVersion() { return QUORVAL_VENDOR_VERSION; }
