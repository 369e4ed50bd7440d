// What the system's dialogs need of a window toolkit where the desktop has
// no dialog tool: a file chooser and a message window of the toolkit's own.
// The toolkit implements this and registers it when it opens its first
// window, so this folder never calls up into the toolkit.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorval {

struct ChooserRequest {
    std::string title;
    std::string folder;                   // where it starts; empty for the user's home folder
    std::vector<std::string> extensions;  // without the dot; empty for every file
    bool save = false;
    std::string fileName;          // saving: the name proposed
    std::string defaultExtension;  // saving: added to a name without an extension
    bool confirmOverwrite = false;
    unsigned long owner = 0;  // X11: a window to stay above and be centred on
    double scale = 1.0;       // 1 for 100 %
};

class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    // Runs the chooser until the user takes a file or cancels; `path` is then
    // the full path or nullopt. False when no window could be opened.
    virtual bool chooseFile(const ChooserRequest& request, std::optional<std::string>& path) = 0;
    // Shows `text` with an OK button until the user closes it. False when no
    // window could be opened.
    virtual bool showMessage(const std::string& title, const std::string& text, unsigned long owner, double scale) = 0;
};

// The registered presenter, or null when no toolkit has registered one.
DialogPresenter* dialogPresenter();
// Registers `presenter` (null to remove it); it must outlive its registration.
void setDialogPresenter(DialogPresenter* presenter);

}  // namespace quorval
