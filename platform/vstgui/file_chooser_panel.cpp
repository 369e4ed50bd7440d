#include "platform/vstgui/file_chooser_panel.h"

#include "platform/os/user_folders.h"
#include "platform/os/utf8_text.h"
#include "platform/vstgui/text_renderer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/cdrawcontext.h"
#include "platform/vstgui/panel_look.h"

namespace VSTGUI {

namespace {
// Sizes and positions are in pixels at scale 1 and go through scaled() when used. At that scale
// the list ends at 34 + 12 * 18 + 2 = 252, just above the name field at 258, so a change to one of
// these values has to be checked against the others.
constexpr CCoord kWidth = 440;
constexpr CCoord kHeight = 324;
constexpr CCoord kMargin = 10;
constexpr CCoord kRowHeight = 18;
constexpr long kVisibleRows = 12;
constexpr CCoord kListTop = 34;
constexpr CCoord kFieldTop = 258;
constexpr CCoord kFieldHeight = 22;
constexpr CCoord kButtonTop = 290;
constexpr CCoord kLabelWidth = 52;
constexpr int kWheelRows = 3;

// currentFolder keeps this form throughout: paths are built by plain appending, and load() knows
// the root by comparing with "/".
std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string startFolder(const std::string& asked) {
    std::error_code error;
    if (!asked.empty() && std::filesystem::is_directory(asked, error)) {
        return withSlash(asked);
    }
    // The user's home, never the host's working folder.
    const std::string home = quorval::userDocumentsFolder();
    return withSlash(home.empty() || !std::filesystem::is_directory(home, error) ? std::string("/") : home);
}
}  // namespace

FileChooserPanel::FileChooserPanel(const FileChooserRequest& asked)
    : request(asked), name(asked.save ? asked.fileName : std::string()), fieldFocused(asked.save), caret(name.size()),
      anchor(0) {
    if (request.scale <= 0) {
        request.scale = 1.0;
    }
    extent = CPoint(scaled(kWidth), scaled(kHeight));
    fontSize = std::lround(panel::kFontSize * request.scale);
    load(startFolder(request.folder));
}

CCoord FileChooserPanel::scaled(CCoord pixels) const { return scaledPixels(pixels, request.scale); }

void FileChooserPanel::load(const std::string& folder) {
    currentFolder = folder;
    listing = listFolder(folder, request.extensions);
    if (folder != "/") {
        // Row 0 leads to the parent folder, except in the root, which has none.
        listing.insert(listing.begin(), FolderEntry{"..", true});
    }
    // Both are indexes into the listing just replaced. The name typed in a save panel is kept
    // across folders.
    selected = -1;
    topRow = 0;
    changed();
}

CRect FileChooserPanel::listBox() const {
    const CCoord top = scaled(kListTop);
    // The row height is scaled first and then multiplied, so that twelve whole rows fit at every
    // scale; the 2 pixels are for the frame lines above and below.
    return CRect(scaled(kMargin), top, extent.x - scaled(kMargin), top + kVisibleRows * scaled(kRowHeight) + 2);
}

CRect FileChooserPanel::entryRect(long index) const {
    // Rows scrolled out of view or past the end get an empty rectangle, which no click can hit;
    // mouseDown() relies on this.
    if (index < topRow || index >= topRow + kVisibleRows || index >= static_cast<long>(listing.size())) {
        return {};
    }
    const CRect box = listBox();
    // At scale 1 with topRow 5, entry 7 starts at 34 + 1 + 2 * 18 = 71 and ends at 89.
    const CCoord top = box.top + 1 + static_cast<CCoord>(index - topRow) * scaled(kRowHeight);
    return CRect(box.left + 1, top, box.right - 1, top + scaled(kRowHeight));
}

CRect FileChooserPanel::acceptButton() const {
    const CCoord right = extent.x - scaled(kMargin);
    return CRect(right - scaled(panel::kButtonWidth), scaled(kButtonTop), right,
                 scaled(kButtonTop + panel::kButtonHeight));
}

CRect FileChooserPanel::cancelButton() const {
    const CRect accept = acceptButton();
    const CCoord right = accept.left - scaled(kMargin);
    return CRect(right - scaled(panel::kButtonWidth), accept.top, right, accept.bottom);
}

CRect FileChooserPanel::nameField() const {
    if (!request.save) {
        return {};
    }
    return CRect(scaled(kMargin + kLabelWidth), scaled(kFieldTop), extent.x - scaled(kMargin),
                 scaled(kFieldTop + kFieldHeight));
}

CPoint FileChooserPanel::questionOrigin() const {
    if (!overwriteQuestion) {
        return {};
    }
    const CPoint inner = overwriteQuestion->size();
    // Drawing and mouseDown() both use this origin, so the question is hit where it is seen.
    return CPoint((extent.x - inner.x) / 2, (extent.y - inner.y) / 2);
}

void FileChooserPanel::draw(PixelSurface& surface) {
    CDrawContext context(nullptr, &surface);
    context.setFillColor(panel::kBackground);
    context.fillRect(CRect(0, 0, extent.x, extent.y));
    context.setFont(kNormalFont, fontSize);
    context.setFontColor(panel::kText);
    const CRect pathLine(scaled(kMargin), scaled(kMargin), extent.x - scaled(kMargin), scaled(kListTop - 4));
    // A long path shows its end, where the folder's own name is.
    // Names are shown as UTF-8; a byte that is not shows the replacement mark
    // (and the file still opens by its bytes).
    std::string shownPath = quorval::utf8ForDisplay(currentFolder);
    while (shownPath.size() > 4 && context.getStringWidth(shownPath.c_str()) > pathLine.width() - 2) {
        std::size_t rest = quorval::nextCharacterEnd(shownPath, 3);
        while (rest < shownPath.size() && (static_cast<unsigned char>(shownPath[rest]) & 0xC0) == 0x80) {
            ++rest;  // never start inside a character
        }
        shownPath = "..." + shownPath.substr(rest);
    }
    context.drawString(shownPath.c_str(), pathLine, 0, kLeftText);

    const CRect box = listBox();
    context.setFillColor(panel::kField);
    context.setFrameColor(panel::kFrame);
    context.drawRect(box, kDrawFilledAndStroked);
    for (long i = topRow; i < static_cast<long>(listing.size()) && i < topRow + kVisibleRows; ++i) {
        const CRect row = entryRect(i);
        const bool lit = i == selected;
        if (lit) {
            context.setFillColor(panel::kHighlight);
            context.fillRect(row);
        }
        context.setFontColor(lit ? panel::kHighlightText : panel::kText);
        const FolderEntry& entry = listing[static_cast<std::size_t>(i)];
        const std::string shown =
            quorval::utf8ForDisplay(entry.folder && entry.name != ".." ? entry.name + "/" : entry.name);
        CRect text = row;
        text.left += scaled(4);
        context.drawString(shown.c_str(), text, 0, kLeftText);
    }

    context.setFontColor(panel::kText);
    if (request.save) {
        const CRect field = nameField();
        context.drawString("Name:", CRect(scaled(kMargin), field.top, field.left, field.bottom), 0, kLeftText);
        context.setFillColor(panel::kField);
        context.drawRect(field, kDrawFilledAndStroked);
        CRect text = field;
        text.left += scaled(4);
        const auto [from, to] = nameSelection();
        if (fieldFocused && from != to) {
            const CCoord left = text.left + 1 + context.getStringWidth(name.substr(0, from).c_str());
            const CCoord right = text.left + 1 + context.getStringWidth(name.substr(0, to).c_str());
            context.setFillColor(panel::kHighlight);
            context.fillRect(CRect(left, field.top + scaled(3), right, field.bottom - scaled(3)));
        }
        context.drawString(name.c_str(), text, 0, kLeftText);
        if (fieldFocused) {
            const CCoord at = text.left + 1 + context.getStringWidth(name.substr(0, caret).c_str());
            context.setFrameColor(panel::kText);
            context.drawLine(CPoint(at, field.top + scaled(4)), CPoint(at, field.bottom - scaled(4)));
        }
    }
    drawPanelButton(context, cancelButton(), "Cancel", false);
    drawPanelButton(context, acceptButton(), request.save ? "Save" : "Open", true);
    if (overwriteQuestion) {
        overwriteQuestion->drawAt(surface, questionOrigin());
    }
}

void FileChooserPanel::select(long index) {
    if (listing.empty()) {
        return;
    }
    selected = std::clamp(index, 0L, static_cast<long>(listing.size()) - 1);
    topRow = std::clamp(topRow, selected - kVisibleRows + 1, selected);
    selectedLast = true;
    const FolderEntry& entry = listing[static_cast<std::size_t>(selected)];
    if (request.save && !entry.folder) {
        name = entry.name;
        caret = name.size();
        anchor = caret;
    }
    changed();
}

std::pair<std::size_t, std::size_t> FileChooserPanel::nameSelection() const {
    return {std::min(caret, anchor), std::max(caret, anchor)};
}

void FileChooserPanel::replaceSelection(const std::string& text) {
    const auto [from, to] = nameSelection();
    name.replace(from, to - from, text);
    caret = anchor = from + text.size();
    selectedLast = false;
    changed();
}

void FileChooserPanel::paste(const std::string& text) {
    if (!request.save || overwriteQuestion) {
        return;
    }
    // One line of valid text: a line break ends it, a bad byte is dropped.
    std::string line;
    for (const char32_t character : quorval::decodeUtf8(text.substr(0, text.find_first_of("\r\n")))) {
        if (character >= 32 && character != 127 && character != quorval::kReplacementCharacter) {
            quorval::appendUtf8(line, character);
        }
    }
    fieldFocused = true;
    replaceSelection(line);
}

bool FileChooserPanel::editName(const VstKeyCode& key) {
    const bool shift = (key.modifier & kKeyModifierShift) != 0;
    const bool control = (key.modifier & kKeyModifierControl) != 0;
    const auto moveTo = [&](std::size_t at) {
        caret = at;
        if (!shift) {
            anchor = caret;
        }
        changed();
    };
    switch (key.virt) {
        case kVKeyLeft: moveTo(quorval::previousCharacterStart(name, caret)); return true;
        case kVKeyRight: moveTo(quorval::nextCharacterEnd(name, caret)); return true;
        case kVKeyHome: moveTo(0); return true;
        case kVKeyEnd: moveTo(name.size()); return true;
        case kVKeyBack:
            if (caret == anchor) {
                anchor = quorval::previousCharacterStart(name, caret);
            }
            replaceSelection({});
            return true;
        case kVKeyDelete:
            if (caret == anchor) {
                anchor = quorval::nextCharacterEnd(name, caret);
            }
            replaceSelection({});
            return true;
        default: break;
    }
    if (control && (key.character == 'a' || key.character == 'A')) {
        anchor = 0;
        caret = name.size();
        changed();
        return true;
    }
    const long character = key.virt == kVKeySpace ? ' ' : key.character;
    const bool typable = (character >= 32 && character < 127) ||
                         (character >= 0xA0 && character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF));
    if ((key.virt == 0 || key.virt == kVKeySpace) && !control && typable) {
        std::string encoded;
        quorval::appendUtf8(encoded, static_cast<char32_t>(character));
        replaceSelection(encoded);
        return true;
    }
    return false;
}

void FileChooserPanel::typeAhead(char32_t character) {
    // Keys typed within a second of each other add up to one prefix.
    std::string typed;
    quorval::appendUtf8(typed, character);
    const auto now = std::chrono::steady_clock::now();
    typedAhead = now - typedAheadAt < std::chrono::seconds(1) ? typedAhead + typed : typed;
    typedAheadAt = now;
    const auto lower = [](std::string text) {
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    };
    const std::string prefix = lower(typedAhead);
    for (std::size_t i = 0; i < listing.size(); ++i) {
        if (lower(listing[i].name).rfind(prefix, 0) == 0) {
            select(static_cast<long>(i));
            return;
        }
    }
}

// A path means accepted, nullopt means cancelled.
void FileChooserPanel::finish(std::optional<std::string> path) {
    chosen = std::move(path);
    done = true;
}

void FileChooserPanel::takeName() {
    std::string file = name;
    if (file.empty() || file.find('/') != std::string::npos) {
        return;  // no name, or not a name of this folder
    }
    // The extension is added before the check for an existing file, so the question is about the
    // path that will really be returned.
    if (!request.defaultExtension.empty() && !hasExtension(file)) {
        file += "." + request.defaultExtension;
    }
    const std::string path = currentFolder + file;
    std::error_code error;
    if (request.confirmOverwrite && std::filesystem::exists(path, error)) {
        // Kept until the question is answered. The order of the buttons matters: takeAnswer()
        // reads answer 0 as "Replace" and a higher one as "Cancel".
        pendingPath = path;
        overwriteQuestion =
            std::make_unique<MessagePanel>(file + " already exists. Do you want to replace it?",
                                           std::vector<std::string>{"Replace", "Cancel"}, request.scale);
        changed();
        return;
    }
    finish(path);
}

void FileChooserPanel::activate() {
    const bool hasSelection = selected >= 0 && selected < static_cast<long>(listing.size());
    // When saving, a name edited after the last selection wins over the row still lit. A folder
    // picked last is opened instead, and a file picked last has already put its name into the
    // field through select().
    if (request.save && (!selectedLast || !hasSelection)) {
        takeName();
        return;
    }
    if (!hasSelection) {
        return;
    }
    const FolderEntry entry = listing[static_cast<std::size_t>(selected)];
    if (entry.folder) {
        load(entry.name == ".." ? parentFolder(currentFolder) : currentFolder + entry.name + "/");
    } else if (request.save) {
        takeName();
    } else {
        finish(currentFolder + entry.name);
    }
}

// A negative answer means the question is still open, and nothing happens.
void FileChooserPanel::takeAnswer() {
    const int answer = overwriteQuestion->answered();
    if (answer == 0) {
        finish(pendingPath);
    } else if (answer > 0) {
        overwriteQuestion.reset();  // back to the chooser
        changed();
    }
}

void FileChooserPanel::closeRequested() { finish(std::nullopt); }

void FileChooserPanel::mouseDown(const CPoint& where, long buttons, int clickCount) {
    if ((buttons & kLButton) == 0) {
        return;
    }
    if (overwriteQuestion) {
        const CPoint origin = questionOrigin();
        overwriteQuestion->mouseDown(CPoint(where.x - origin.x, where.y - origin.y), buttons, clickCount);
        takeAnswer();
        return;
    }
    if (cancelButton().pointInside(where)) {
        finish(std::nullopt);
        return;
    }
    if (acceptButton().pointInside(where)) {
        activate();
        return;
    }
    if (request.save && nameField().pointInside(where)) {
        // The caret goes to the character boundary nearest the click.
        fieldFocused = true;
        const CCoord x = where.x - (nameField().left + scaled(4) + 1);
        std::size_t best = 0;
        CCoord bestDistance = std::abs(x);
        for (std::size_t at = 0; at < name.size();) {
            at = quorval::nextCharacterEnd(name, at);
            const CCoord distance = std::abs(x - measureText(name.substr(0, at).c_str(), fontSize, 0));
            if (distance < bestDistance) {
                best = at;
                bestDistance = distance;
            }
        }
        caret = anchor = best;
        changed();
        return;
    }
    for (long i = topRow; i < topRow + kVisibleRows; ++i) {
        if (entryRect(i).pointInside(where)) {
            fieldFocused = false;
            select(i);
            if (clickCount == 2) {
                activate();
            }
            return;
        }
    }
}

void FileChooserPanel::wheel(const CPoint& /*where*/, float notches) {
    // The highest scroll position that still fills the list: 20 entries give 8, and 12 or fewer
    // give 0.
    const long last = std::max(0L, static_cast<long>(listing.size()) - kVisibleRows);
    // Positive notches scroll towards the top, three rows each; the cast drops fractions, so less
    // than one notch moves nothing. The selection stays, even when it scrolls out of view.
    topRow = std::clamp(topRow - static_cast<long>(notches) * kWheelRows, 0L, last);
    changed();
}

void FileChooserPanel::keyDown(const VstKeyCode& key) {
    if (overwriteQuestion) {
        overwriteQuestion->keyDown(key);
        takeAnswer();
        return;
    }
    const long count = static_cast<long>(listing.size());
    switch (key.virt) {
        case kVKeyEscape: finish(std::nullopt); return;
        case kVKeyReturn:
        case kVKeyEnter: activate(); return;
        case kVKeyTab:
            fieldFocused = request.save && !fieldFocused;
            changed();
            return;
        case kVKeyDown:
        case kVKeyUp:
            // The arrows always walk the list, from the field too.
            fieldFocused = false;
            select(key.virt == kVKeyDown ? (selected < 0 ? 0 : selected + 1)
                                         : (selected < 0 ? count - 1 : selected - 1));
            return;
        default: break;
    }
    if (fieldFocused && editName(key)) {
        return;
    }
    switch (key.virt) {
        case kVKeyHome: select(0); return;
        case kVKeyEnd: select(count - 1); return;
        case kVKeyBack: load(parentFolder(currentFolder)); return;
        default: break;
    }
    const long character = key.virt == kVKeySpace ? ' ' : key.character;
    if (key.virt == 0 && (key.modifier & kKeyModifierControl) == 0 && character > 32 && character <= 0x10FFFF &&
        character != 127) {
        typeAhead(static_cast<char32_t>(character));
    }
}

}  // namespace VSTGUI
