#include "editor/editor_size_choice.h"

#include "platform/os/preferences.h"
#include "platform/vstgui/scale_factor.h"

#include <cmath>

namespace quorval {

int readEditorSizeChoice() {
    const float stored = readPreference(kEditorSizePreference, 0.0f);
    const int percent = static_cast<int>(std::lround(stored));
    // The comparison rejects fractions: 150.4 rounds to 150, differs from it and reads as 0.
    return VSTGUI::isEditorSize(percent) && stored == static_cast<float>(percent) ? percent : 0;
}

void storeEditorSizeChoice(int percent) {
    writePreference(kEditorSizePreference, VSTGUI::isEditorSize(percent) ? static_cast<float>(percent) : 0.0f);
}

}  // namespace quorval
