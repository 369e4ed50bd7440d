#include "platform/vstgui/bitmap_resource.h"

#include <windows.h>

#include "platform/vstgui/bitmap_decoder.h"
#include "platform/os/module_handle.h"

namespace VSTGUI {

namespace {

// A view into the module's memory, valid only while the module stays loaded and not to be freed.
struct ResourceBytes {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// The packed DIB of a BITMAP resource, mapped with the module (nothing is copied).
std::optional<ResourceBytes> resourceBytes(long resourceId) {
    // MAKEINTRESOURCEA keeps just the low 16 bits, so a larger number would silently find a
    // different resource.
    if (resourceId <= 0 || resourceId > 0xFFFF) {
        return std::nullopt;  // resource numbers are 16-bit
    }
    HMODULE module = static_cast<HMODULE>(quorvalModuleHandle());
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
    if (info == nullptr) {
        return std::nullopt;
    }
    HGLOBAL handle = LoadResource(module, info);
    if (handle == nullptr) {
        return std::nullopt;
    }
    const void* data = LockResource(handle);
    const DWORD size = SizeofResource(module, info);
    if (data == nullptr || size == 0) {
        return std::nullopt;
    }
    return ResourceBytes{static_cast<const unsigned char*>(data), size};
}

}  // namespace

std::optional<PixelSurface> loadBitmapResource(long resourceId) {
    const auto bytes = resourceBytes(resourceId);
    return bytes ? decodePackedDib(bytes->data, bytes->size) : std::nullopt;
}

std::optional<CPoint> bitmapResourceSize(long resourceId) {
    const auto bytes = resourceBytes(resourceId);
    return bytes ? packedDibSize(bytes->data, bytes->size) : std::nullopt;
}

}  // namespace VSTGUI
