// The editor's bitmaps as linked into the module, looked up by resource
// number, each in its packed form (resources/packed_bitmap_format.h).
#pragma once

#include <cstddef>
#include <optional>

struct EmbeddedBitmap {
    int id;                           // resource number, e.g. 12128 for the panel
    const unsigned char* packedData;  // the packed bitmap
    std::size_t packedSize;           // bytes at packedData
};

// nullopt if no bitmap with that number is embedded.
std::optional<EmbeddedBitmap> findEmbeddedBitmap(int id);
