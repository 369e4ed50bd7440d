// The records of Ardour's inline display, the small picture a host draws in
// its mixer strip: the host offers a feature through which the plug-in asks
// for a new picture, and the plug-in returns an interface whose one function
// renders it. Images are 32-bit ARGB, premultiplied, native byte order.
#pragma once

#include <cstdint>

namespace quorval::lv2 {

inline constexpr const char* kInlineDisplayQueueDrawUri = "http://harrisonconsoles.com/lv2/inlinedisplay#queue_draw";
inline constexpr const char* kInlineDisplayInterfaceUri = "http://harrisonconsoles.com/lv2/inlinedisplay#interface";

extern "C" {

struct InlineDisplayImage {
    unsigned char* data;
    int width;
    int height;
    int stride;  // bytes from one row to the next
};

// Feature data: queue_draw(handle) may be called from run().
struct InlineDisplayQueueDraw {
    void* handle;
    void (*queue_draw)(void* handle);
};

// Extension data; the host calls render on a thread that is not real-time.
// The image stays valid until the next render or the instance's cleanup.
struct InlineDisplayInterface {
    InlineDisplayImage* (*render)(void* instance, std::uint32_t width, std::uint32_t max_height);
};
}

}  // namespace quorval::lv2
