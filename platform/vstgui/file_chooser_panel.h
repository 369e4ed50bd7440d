// The built-in file chooser, for desktops without a dialog tool: the folder
// above, its subfolders and the files of the wanted extensions below (with
// ".." to go up), a name field when saving, and Cancel and Open (or Save).
//
// Mouse: a click selects an entry, a double click opens a folder or takes a
// file, a click in the name field places its caret; the buttons; the wheel
// scrolls. Keys go to the name field (where saving starts) or the list, Tab
// moves between them. The field edits as fields do: Left, Right, Home, End
// (with Shift to select), Backspace, Delete, Ctrl+A and Ctrl+V. In the list
// Up, Down, Home and End select, Backspace goes up, and typed letters select
// the first entry they start. Up and Down walk the list from the field too.
// Enter opens the selected folder or takes the file (when saving, the typed
// name unless an entry was selected last), Escape cancels. Names are UTF-8.
// Saving over an existing file asks first, when asked to.
#pragma once

#include <chrono>
#include <memory>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/dialog_presenter.h"
#include "platform/vstgui/folder_listing.h"
#include "platform/vstgui/message_panel.h"
#include "platform/vstgui/window_panel.h"

namespace VSTGUI {

using FileChooserRequest = quorval::ChooserRequest;

class FileChooserPanel : public WindowPanel {
public:
    explicit FileChooserPanel(const FileChooserRequest& request);

    CPoint size() const override { return extent; }
    void draw(PixelSurface& surface) override;
    void mouseDown(const CPoint& where, long buttons, int clickCount) override;
    void wheel(const CPoint& where, float notches) override;
    void keyDown(const VstKeyCode& key) override;
    void closeRequested() override;
    void paste(const std::string& text) override;
    bool finished() const override { return done; }

    // The full path taken; nullopt when cancelled (or not finished).
    const std::optional<std::string>& chosenPath() const { return chosen; }

    // What is shown: the folder (ending in "/"), its entries (".." first
    // below the root), the selected entry (-1 for none), the name typed.
    const std::string& folder() const { return currentFolder; }
    const std::vector<FolderEntry>& entries() const { return listing; }
    long selectedEntry() const { return selected; }
    const std::string& typedName() const { return name; }
    // Where the keys go: the name field (saving starts there) or the list.
    bool nameFieldHasFocus() const { return fieldFocused; }
    // The caret in the name, and the selected part of it (empty when
    // nothing is selected), as byte offsets at character boundaries.
    std::size_t caretPosition() const { return caret; }
    std::pair<std::size_t, std::size_t> nameSelection() const;
    // The overwrite question while it is asked, else null.
    const MessagePanel* question() const { return overwriteQuestion.get(); }
    CPoint questionOrigin() const;

    // Where things are (panel pixels): an entry's row, empty when scrolled
    // out of view; the buttons and the name field.
    CRect entryRect(long index) const;
    CRect acceptButton() const;
    CRect cancelButton() const;
    CRect nameField() const;

private:
    CCoord scaled(CCoord pixels) const;
    CRect listBox() const;
    void load(const std::string& folder);
    void select(long index);
    void activate();
    void takeName();
    void takeAnswer();
    void finish(std::optional<std::string> path);
    // The name field's editing keys; false for a key it does not take.
    bool editName(const VstKeyCode& key);
    void replaceSelection(const std::string& text);
    void typeAhead(char32_t character);

    FileChooserRequest request;
    CPoint extent;
    long fontSize;
    std::string currentFolder;
    std::vector<FolderEntry> listing;
    long selected = -1;
    long topRow = 0;
    std::string name;
    bool selectedLast = false;  // an entry was selected after the name was last typed
    bool fieldFocused = false;
    std::size_t caret = 0;
    std::size_t anchor = 0;  // the other end of the selection
    std::string typedAhead;  // the list's type-ahead so far
    std::chrono::steady_clock::time_point typedAheadAt{};
    std::unique_ptr<MessagePanel> overwriteQuestion;
    std::string pendingPath;
    std::optional<std::string> chosen;
    bool done = false;
};

}  // namespace VSTGUI
