// The UI module's one export, lv2ui_descriptor: an X11 UI that opens our
// editor in the host's window, idles through ui:idleInterface and tells
// the host its size through ui:resize, when it opens and at every change.
#include "platform/vstgui/cframe.h"
#include "editor/adeditor.h"
#include "lv2/ui_effect.h"
#include "platform/vstgui/x11_window.h"

#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstring>
#include <new>

using quorval::lv2::UiEffect;

namespace {

// The handle is the UiEffect pointer that instantiate returned as a void pointer, so it has to be
// cast back to exactly this type.
UiEffect* self(LV2UI_Handle handle) { return static_cast<UiEffect*>(handle); }

// The host's array ends with a null pointer, and a null array counts as empty. A missing feature
// and one whose data is null both give null, so callers treat them alike.
const void* findFeature(const LV2_Feature* const* features, const char* uri) {
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
        if ((*f)->URI != nullptr && std::strcmp((*f)->URI, uri) == 0) {
            return (*f)->data;
        }
    }
    return nullptr;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor* /*descriptor*/, const char* pluginUri, const char* /*bundlePath*/,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
    void* parent = const_cast<void*>(findFeature(features, LV2_UI__parent));
    if (pluginUri == nullptr || std::strcmp(pluginUri, QUORVAL_LV2_URI) != 0 || parent == nullptr ||
        widget == nullptr) {
        return nullptr;
    }
    const auto* resize = static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize));
    const auto* touch = static_cast<const LV2UI_Touch*>(findFeature(features, LV2_UI__touch));

    auto* effect = new (std::nothrow) UiEffect(write, controller, touch);
    if (effect != nullptr) {
        effect->setHostResize(resize);
    }
    if (effect == nullptr || effect->getUiEditor() == nullptr || !effect->getUiEditor()->open(parent)) {
        delete effect;
        return nullptr;
    }
    VSTGUI::CFrame* frame = effect->getUiEditor()->getFrame();
    const auto* window = frame != nullptr ? dynamic_cast<VSTGUI::X11Window*>(frame->getPlatformWindow()) : nullptr;
    if (window == nullptr) {
        effect->getUiEditor()->close();
        delete effect;
        return nullptr;
    }
    *widget = reinterpret_cast<LV2UI_Widget>(static_cast<std::uintptr_t>(window->windowId()));
    if (resize != nullptr && resize->ui_resize != nullptr) {
        resize->ui_resize(resize->handle, frame->getWidth(), frame->getHeight());
    }
    return effect;
}

void cleanup(LV2UI_Handle handle) {
    if (self(handle)->getUiEditor() != nullptr) {
        self(handle)->getUiEditor()->close();
    }
    delete self(handle);
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    // Format 0 is LV2's plain float protocol, which carries one float. The bytes are then copied
    // out, so the buffer needs no particular alignment.
    if (format != 0 || size != sizeof(float) || buffer == nullptr) {
        return;
    }
    float value;
    std::memcpy(&value, buffer, sizeof value);
    self(handle)->portEvent(port, value);
}

int idle(LV2UI_Handle handle) {
    if (self(handle)->getUiEditor() != nullptr) {
        self(handle)->getUiEditor()->idle();
    }
    // Zero tells the host that the UI is still open; a nonzero value would mean it was closed.
    return 0;
}

const void* extensionData(const char* uri) {
    // Static, because the host keeps using the pointer after this call returns.
    static const LV2UI_Idle_Interface idleInterface{idle};
    if (uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0) {
        return &idleInterface;
    }
    return nullptr;
}

const LV2UI_Descriptor kDescriptor = {QUORVAL_LV2_UI_URI, instantiate, cleanup, portEvent, extensionData};

}  // namespace

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    // Hosts count the index up from 0 until they get null, so this module offers one UI.
    return index == 0 ? &kDescriptor : nullptr;
}
