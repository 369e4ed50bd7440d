// The user's choice of the editor's size, kept beside the meter preferences
// for every instance: 100, 150 or 200 (per cent), or 0 for automatic (the
// host's or the desktop's scale). An absent or unknown value reads as
// automatic, so builds that know no sizes leave it alone.
#pragma once

namespace quorval {

inline constexpr const char* kEditorSizePreference = "EditorSize";

int readEditorSizeChoice();
// Anything but 100, 150 or 200 is stored as automatic.
void storeEditorSizeChoice(int percent);

}  // namespace quorval
