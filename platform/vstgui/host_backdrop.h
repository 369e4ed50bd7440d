// A window of one colour behind the editor's, as large as the host's window
// and following its size, while the host's window is larger than the
// editor's (Ardour's plug-in windows are wider): the host window then shows
// that colour around the panel instead of pixels nobody paints. X11 only:
// elsewhere hosts size their window to the editor's rectangle.
#pragma once

#include "platform/vstgui/cgeometry.h"

#include <memory>

namespace VSTGUI {

class HostBackdrop {
public:
    // Null where there is nothing to do: not an X11 window (a headless
    // host's, or on Windows), or one that cannot be used.
    static std::unique_ptr<HostBackdrop> create(void* systemWindow, const CColor& colour);
    virtual ~HostBackdrop() = default;

    // Takes the host window's size changes and the editor's size (window
    // pixels), from the editor's idle.
    virtual void follow(CCoord editorWidth, CCoord editorHeight) = 0;
};

}  // namespace VSTGUI
