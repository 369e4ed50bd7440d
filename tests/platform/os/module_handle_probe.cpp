// A loadable module holding the module handle code, so that the test can
// compare its answer with the handle the system loader gives.
#include "platform/os/module_handle.h"

#if defined(_WIN32)
#define PROBE_EXPORT extern "C" __declspec(dllexport)
#else
#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

PROBE_EXPORT void* probeModuleHandle() { return quorvalModuleHandle(); }
