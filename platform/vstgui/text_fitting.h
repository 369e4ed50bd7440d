// Text shortened to a width: what a field shows of a text wider than itself.
#pragma once

#include <string>

#include "platform/vstgui/cgeometry.h"

namespace VSTGUI {

class CDrawContext;

constexpr const char* kEllipsis = "...";

// The text itself when it is no wider than `width` in the context's font;
// otherwise its longest beginning that fits followed by kEllipsis (just the
// ellipsis, or nothing, when even that does not fit).
std::string fitTextToWidth(CDrawContext& context, const std::string& text, CCoord width);

}  // namespace VSTGUI
