// The module's one export, lv2_descriptor, and the C functions a host calls.
#include "lv2/inline_display_api.h"
#include "lv2/lv2_compressor.h"

#include <lv2/core/lv2.h>

#include <cmath>
#include <cstring>
#include <new>

using quorval::lv2::InlineDisplayImage;
using quorval::lv2::InlineDisplayInterface;
using quorval::lv2::InlineDisplayQueueDraw;
using quorval::lv2::Lv2Compressor;

namespace {

// The handle is the pointer instantiate returned, so this cast just restores its type.
Lv2Compressor* self(LV2_Handle instance) { return static_cast<Lv2Compressor*>(instance); }

LV2_Handle instantiate(const LV2_Descriptor* /*descriptor*/, double sampleRate, const char* /*bundlePath*/,
                       const LV2_Feature* const* features) {
    const InlineDisplayQueueDraw* queueDraw = nullptr;
    // LV2 ends the feature array with a null pointer. Without a match queueDraw stays null and the
    // instance asks for no redraws.
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
        if ((*f)->URI != nullptr && std::strcmp((*f)->URI, quorval::lv2::kInlineDisplayQueueDrawUri) == 0) {
            // Only the pointer is kept, so the host's record has to outlive the instance's use of
            // it.
            queueDraw = static_cast<const InlineDisplayQueueDraw*>((*f)->data);
        }
    }
    // A rate that is not a positive number would put NaN into every filter
    // design; the engine then keeps its 44100 Hz.
    if (!(std::isfinite(sampleRate) && sampleRate > 0.0)) {
        sampleRate = 44100.0;
    }
    // nothrow turns a failed allocation into null, which LV2 hosts read as a failed instantiation.
    return new (std::nothrow) Lv2Compressor(sampleRate, queueDraw);
}

void connectPort(LV2_Handle instance, uint32_t port, void* data) { self(instance)->connectPort(port, data); }

void activate(LV2_Handle instance) { self(instance)->activate(); }

void run(LV2_Handle instance, uint32_t frames) { self(instance)->run(frames); }

void deactivate(LV2_Handle instance) { self(instance)->deactivate(); }

void cleanup(LV2_Handle instance) { delete self(instance); }

InlineDisplayImage* renderInlineDisplay(void* instance, uint32_t width, uint32_t maxHeight) {
    return self(instance)->renderInlineDisplay(width, maxHeight);
}

const void* extensionData(const char* uri) {
    // Static, because the host keeps using the returned pointer after this call.
    static const InlineDisplayInterface inlineDisplay{renderInlineDisplay};
    if (uri != nullptr && std::strcmp(uri, quorval::lv2::kInlineDisplayInterfaceUri) == 0) {
        return &inlineDisplay;
    }
    return nullptr;
}

// The initialisers are positional and must stay in LV2_Descriptor's member order.
const LV2_Descriptor kDescriptor = {
    QUORVAL_LV2_URI, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData,
};

}  // namespace

// Hosts count the index up from 0 until they get null, so index 1 ends the list after one plug-in.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) { return index == 0 ? &kDescriptor : nullptr; }
