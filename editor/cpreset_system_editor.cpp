#include "editor/cpreset_system_editor.h"

#include "presets/bank_file.h"
#include "platform/vstgui/cbitmap.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/coptionmenu.h"
#include "presets/factory_programs.h"
#include "editor/cps_on_off_button.h"
#include "editor/cps_rocker_switch.h"
#include "editor/csave_load_button.h"
#include "platform/vstgui/ctextedit.h"
#include "platform/os/file_dialogs.h"
#include "presets/preset_file.h"
#include "platform/os/user_dialogs.h"
#include "platform/os/background_dialog.h"
#include "platform/os/user_folders.h"
#include "platform/os/utf8_text.h"
#include "platform/os/whole_file_io.h"

#include <filesystem>
#include <span>

using namespace VSTGUI;

namespace {

constexpr long kPanelBitmap = 12128;
constexpr long kRecallABitmap = 19991;
constexpr long kRecallBBitmap = 19992;
constexpr long kLoadBankBitmap = 19993;
constexpr long kSaveBankBitmap = 19994;
constexpr long kStoreABitmap = 19995;
constexpr long kStoreBBitmap = 19996;
constexpr long kRockerBitmap = 19997;
constexpr long kLoadPresetBitmap = 19998;
constexpr long kSavePresetBitmap = 19999;

constexpr long kMenuItemsPerColumn = 16;

// Any length above the longest one the readers tell apart (4325 bytes) will
// do; it keeps a wrongly chosen huge file or device from filling memory.
constexpr std::size_t kFileReadLimit = 1 << 16;

#ifdef _WIN32
// Windows accepts either slash in a path, so both are searched for, while a backslash is the one
// appended.
constexpr const char* kPathSeparators = "\\/";
constexpr char kPathSeparator = '\\';
#else
constexpr const char* kPathSeparators = "/";
constexpr char kPathSeparator = '/';
#endif

// The user's own folder for the first dialog: the host's working folder is
// no place of the user's.
std::string startingDirectory() {
    std::string directory = quorval::userDocumentsFolder();
    if (!directory.empty() && directory.back() != kPathSeparator) {
        directory += kPathSeparator;
    }
    return directory;
}

// A program name as a file name: what no file name may hold becomes "-".
std::string fileNameFor(const std::string& programName, const char* extension) {
    std::string name;
    for (const char32_t character : quorval::decodeUtf8(programName)) {
        const bool reserved = character < 32 || character == '/' || character == '\\' || character == ':' ||
                              character == '*' || character == '?' || character == '"' || character == '<' ||
                              character == '>' || character == '|';
        quorval::appendUtf8(name, reserved ? U'-' : character);
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) {
        name.pop_back();  // Windows drops them, which would change the name
    }
    return name.empty() ? std::string() : name + "." + extension;
}

// The design's message as the first line; the file and the reason below.
std::string messageAbout(const char* firstLine, const std::string& path, const std::string& reason) {
    return std::string(firstLine) + "\n" + quorval::utf8ForDisplay(path) + ": " + reason;
}

// The stored name, exactly as it is kept.
std::string storedName(EditorController& controller, int index) {
    const std::span<CProgram> table = controller.programTable();
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
        return {};
    }
    return static_cast<const char*>(table[static_cast<std::size_t>(index)].name());
}

// The stored name as the user sees it (an older one read as Windows-1252).
std::string programName(EditorController& controller, int index) {
    return quorval::nameForDisplay(storedName(controller, index));
}

}  // namespace

CPresetSystemEditor::CPresetSystemEditor(AudioEffect* effect, EditorController* editorController)
    : AEffGUIEditor(effect), controller(editorController), presetDirectory(startingDirectory()),
      dialogs(&quorval::systemDialogs()) {
    if (controller != nullptr) {
        controller->attachProgramNameView(this);
    }
}

CPresetSystemEditor::~CPresetSystemEditor() {
    closeOpenDialogs();
    if (controller != nullptr) {
        controller->detachProgramNameView(this);
    }
}

// The replacement is borrowed and has to outlive its use here. Null brings the system dialogs
// back, so the file operations can use the pointer without a check.
void CPresetSystemEditor::setUserDialogs(quorval::UserDialogs* replacement) {
    dialogs = replacement != nullptr ? replacement : &quorval::systemDialogs();
}

bool CPresetSystemEditor::open(void* /*parentWindow*/) {
    if (frame == nullptr || controller == nullptr) {
        return false;
    }
    EditorController& source = *controller;
    const CCoord h = getPanelHeight();  // the bar lies along the bottom, in panel pixels
    const int current = source.selectedProgram();

    CBitmap* panel = new CBitmap(kPanelBitmap);
    nameField = new CTextEdit(CRect(138, h - 24, 251, h - 10), this, kNameFieldTag,
                              programName(source, current).c_str(), panel);
    nameField->setBackOffset(CPoint(138, h - 24));
    nameField->setBackColor(MakeCColor(207, 222, 235, 255));
    nameField->setFont(kNormalFontSmall);
    nameField->setFontColor(MakeCColor(76, 76, 72, 255));
    nameField->setFrameColor(MakeCColor(76, 76, 72, 255));
    nameField->setHoriAlign(kCenterText);
    nameField->setMaxLength(CProgram::kNameLength);  // the name field of the files
    frame->addView(nameField);
    panel->forget();

    programMenu = new COptionMenu(CRect(254, h - 24, 264, h - 10), this, kProgramMenuTag, nullptr, nullptr,
                                  kNoDrawStyle | kCheckStyle);
    programMenu->addEntry(programName(source, 0).c_str());
    programMenu->addEntry("-");
    for (int i = 1; i < kNumPrograms; ++i) {
        programMenu->addEntry(programName(source, i).c_str());
    }
    programMenu->setNbItemPerColumn(kMenuItemsPerColumn);
    programMenu->setCurrent(current);
    frame->addView(programMenu);

    CBitmap* rocker = new CBitmap(kRockerBitmap);
    programRocker = new CPSRockerSwitch(CRect(269, h - 24, 300, h - 10), this, kRockerTag, rocker);
    frame->addView(programRocker);
    rocker->forget();

    const auto fileButton = [&](const CRect& where, long tag, long bitmapId, int kind) {
        CBitmap* strip = new CBitmap(bitmapId);
        auto* button = new CSaveLoadButton(where, this, tag, strip, kind);
        frame->addView(button);
        strip->forget();
        return button;
    };
    loadBankButton =
        fileButton(CRect(119, h - 15, 131, h - 1), kLoadBankTag, kLoadBankBitmap, CSaveLoadButton::kLoadBank);
    saveBankButton =
        fileButton(CRect(55, h - 15, 67, h - 1), kSaveBankTag, kSaveBankBitmap, CSaveLoadButton::kSaveBank);
    loadPresetButton =
        fileButton(CRect(119, h - 31, 131, h - 17), kLoadPresetTag, kLoadPresetBitmap, CSaveLoadButton::kLoadPreset);
    savePresetButton =
        fileButton(CRect(55, h - 31, 67, h - 17), kSavePresetTag, kSavePresetBitmap, CSaveLoadButton::kSavePreset);

    const auto memoryButton = [&](const CRect& where, long tag, long bitmapId) {
        CBitmap* strip = new CBitmap(bitmapId);
        auto* button = new CPSOnOffButton(where, this, tag, strip);
        frame->addView(button);
        strip->forget();
        return button;
    };
    recallAButton = memoryButton(CRect(327, h - 31, 339, h - 17), kRecallATag, kRecallABitmap);
    recallBButton = memoryButton(CRect(327, h - 15, 339, h - 1), kRecallBTag, kRecallBBitmap);
    storeAButton = memoryButton(CRect(302, h - 31, 314, h - 17), kStoreATag, kStoreABitmap);
    storeBButton = memoryButton(CRect(302, h - 15, 314, h - 1), kStoreBTag, kStoreBBitmap);
    return true;
}

void CPresetSystemEditor::close() {
    closeOpenDialogs();
    nameField = nullptr;
    programMenu = nullptr;
    programRocker = nullptr;
    loadBankButton = saveBankButton = loadPresetButton = savePresetButton = nullptr;
    recallAButton = recallBButton = storeAButton = storeBButton = nullptr;
}

void CPresetSystemEditor::idle() {
    takeFinishedDialogs();
    if (controller == nullptr || frame == nullptr) {
        return;
    }
    CView* over = frame->getMouseOverView();
    CPoint where;
    frame->getCurrentMouseLocation(where);

    CSaveLoadButton* const fileButtons[] = {loadBankButton, saveBankButton, loadPresetButton, savePresetButton};
    CPSOnOffButton* const memoryButtons[] = {recallAButton, recallBButton, storeAButton, storeBButton};
    for (CSaveLoadButton* button : fileButtons) {
        if (button != nullptr) {
            button->setHighlight(button == over);
        }
    }
    if (programRocker != nullptr) {
        programRocker->setHighlight(false, where);
        if (programRocker == over) {
            programRocker->setHighlight(true, where);
        }
    }
    for (CPSOnOffButton* button : memoryButtons) {
        if (button != nullptr) {
            button->setHighlight(button == over);
        }
    }
}

void CPresetSystemEditor::setMenuEntryOfProgram(int index, const char* name) {
    if (programMenu != nullptr) {
        // Steps over the separator: program 1 is entry 2, program 5 is entry 6.
        programMenu->setEntry(index == 0 ? 0 : index + 1, name);
    }
}

// Entry 0 takes the name as well, whichever program it belongs to.
void CPresetSystemEditor::showProgramName(const char* name) {
    if (nameField != nullptr) {
        nameField->setText(name);
    }
    if (programMenu != nullptr) {
        programMenu->setEntry(0, name);
    }
}

void CPresetSystemEditor::updateProgramName(const char* name) {
    const std::string shown = quorval::nameForDisplay(name != nullptr ? name : "");
    if (nameField != nullptr) {
        nameField->setText(shown.c_str());
    }
    if (programMenu != nullptr) {
        programMenu->setEntry(programMenu->getCurrent(nullptr, true), shown.c_str());
        programMenu->setEntry(0, shown.c_str());
    }
}

void CPresetSystemEditor::programNameEdited(const char* name) {
    const std::string cut(quorval::cutToFit(name != nullptr ? name : "", CProgram::kNameLength));
    // A name left as it was shown keeps its stored bytes: an older name
    // stays in its code page until the user changes it.
    if (controller != nullptr) {
        const std::string stored = storedName(*controller, controller->selectedProgram());
        if (cut == quorval::nameForDisplay(stored)) {
            updateProgramName(stored.c_str());
            return;
        }
    }
    updateProgramName(cut.c_str());
    if (controller != nullptr) {
        controller->renameSelectedProgram(cut.c_str());
    }
}

void CPresetSystemEditor::programSelected(int index, const char* name) {
    showProgramName(name);
    if (controller != nullptr) {
        controller->chooseProgram(index);
    }
}

void CPresetSystemEditor::valueChanged(CDrawContext* /*context*/, CControl* control) {
    if (controller == nullptr || control == nullptr) {
        return;
    }
    using Slot = EditorController::MemorySlot;
    switch (control->getTag()) {
        case kNameFieldTag:
            if (nameField != nullptr) {
                char text[CTextEdit::kMaxTextLength + 1] = {};
                nameField->getText(text);
                programNameEdited(text);
            }
            break;
        case kProgramMenuTag:
            if (programMenu != nullptr) {
                char text[COptionMenu::kMaxEntryLength + 1] = {};
                const long index = programMenu->getCurrent(text, false);
                if (index >= 0 && index < kNumPrograms) {
                    programSelected(static_cast<int>(index), text);
                }
            }
            break;
        case kRecallATag: controller->recallMemorySlot(Slot::a); break;
        case kRecallBTag: controller->recallMemorySlot(Slot::b); break;
        case kStoreATag: controller->storeMemorySlot(Slot::a); break;
        case kStoreBTag: controller->storeMemorySlot(Slot::b); break;
        default: break;
    }
}

void CPresetSystemEditor::stepProgram(bool up) {
    if (controller == nullptr) {
        return;
    }
    int index = controller->selectedProgram() + (up ? 1 : -1);
    index = index < 0 ? 0 : (index > kNumPrograms - 1 ? kNumPrograms - 1 : index);
    if (programMenu != nullptr) {
        programMenu->setCurrent(index);
    }
    showProgramName(programName(*controller, index).c_str());
    controller->chooseProgram(index);
}

quorval::FileDialogSettings CPresetSystemEditor::dialogSettings(FileKind kind, bool save) const {
    quorval::FileDialogSettings settings;
    const bool bank = kind == FileKind::bank;
    if (bank) {
        settings.title = save ? "Save bank as..." : "Select bank to load...";
        settings.filters = {{"All Files", "*.*"}, {"KRV Banks", "*.krb"}};
        settings.defaultExtension = "krb";
        settings.initialFileName = bankFileName;
    } else {
        settings.title = save ? "Save preset as..." : "Select preset to load...";
        settings.filters = {{"All Files", "*.*"}, {"KRV Presets", "*.krv"}};
        settings.defaultExtension = "krv";
        settings.initialFileName = presetFileName;
        // Save offers the program's own name, never a file that failed to load.
        if (save && controller != nullptr) {
            const std::string suggested = fileNameFor(programName(*controller, controller->selectedProgram()), "krv");
            if (!suggested.empty()) {
                settings.initialFileName = suggested;
            }
        }
    }
    settings.filterIndex = 2;
    settings.initialDirectory = presetDirectory;
    settings.fileMustExist = !save;
    settings.overwritePrompt = save;
    settings.ownerWindow = frame != nullptr ? frame->getSystemWindow() : nullptr;
    settings.scale = dialogScale();
    return settings;
}

double CPresetSystemEditor::dialogScale() const { return frame != nullptr ? frame->getScale().factor() : 1.0; }

void CPresetSystemEditor::askForFile(FileOperation operation) {
    if (fileablePrograms().empty() || pendingChoice != nullptr) {
        return;  // one file dialog at a time
    }
    const bool save = operation == FileOperation::saveBank || operation == FileOperation::savePreset;
    const FileKind kind = operation == FileOperation::loadBank || operation == FileOperation::saveBank
                              ? FileKind::bank
                              : FileKind::preset;
    const int noted = controller->selectedProgram();
    const quorval::FileDialogSettings settings = dialogSettings(kind, save);
    if (!dialogs->runBesideTheEditor()) {
        const auto path = save ? dialogs->chooseFileToSave(settings) : dialogs->chooseFileToOpen(settings);
        fileChosen(operation, noted, path);
        return;
    }
    // The dialog waits for the user on a thread of its own; the answer is
    // taken at an idle call, on the editor's thread.
    quorval::UserDialogs* const asked = dialogs;
    pendingChoice = std::make_unique<PendingChoice>(
        PendingChoice{operation, noted, std::make_unique<quorval::BackgroundDialog>([asked, settings, save] {
                          return save ? asked->chooseFileToSave(settings) : asked->chooseFileToOpen(settings);
                      })});
}

void CPresetSystemEditor::takeFinishedDialogs() {
    std::erase_if(openMessages, [](const auto& message) { return message->finished(); });
    if (pendingChoice != nullptr && pendingChoice->dialog->finished()) {
        const std::unique_ptr<PendingChoice> done = std::move(pendingChoice);
        fileChosen(done->operation, done->noted, done->dialog->answer());
    }
}

void CPresetSystemEditor::closeOpenDialogs() {
    // Each closes its window (or ends its tool) and waits for its thread;
    // a choice not taken yet is dropped.
    pendingChoice.reset();
    openMessages.clear();
}

void CPresetSystemEditor::showMessage(const std::string& text) {
    void* const owner = frame != nullptr ? frame->getSystemWindow() : nullptr;
    if (!dialogs->runBesideTheEditor()) {
        dialogs->showErrorMessageFor(owner, text.c_str(), dialogScale());
        return;
    }
    quorval::UserDialogs* const asked = dialogs;
    const double scale = dialogScale();
    openMessages.push_back(std::make_unique<quorval::BackgroundDialog>([asked, owner, text, scale] {
        asked->showErrorMessageFor(owner, text.c_str(), scale);
        return std::optional<std::string>();
    }));
}

void CPresetSystemEditor::fileChosen(FileOperation operation, int noted, const std::optional<std::string>& path) {
    const FileKind kind = operation == FileOperation::loadBank || operation == FileOperation::saveBank
                              ? FileKind::bank
                              : FileKind::preset;
    const auto usable = usableChoice(kind, path);
    const std::span<CProgram> programs = fileablePrograms();
    if (!usable || programs.empty()) {
        return;
    }
    switch (operation) {
        case FileOperation::loadBank: finishLoadBank(*usable, programs); break;
        case FileOperation::loadPreset: finishLoadPreset(*usable, programs, noted); break;
        case FileOperation::saveBank:
            writeChosenFile(kind, *usable, quorval::writeBankFile(programs.first<quorval::kBankPrograms>()));
            break;
        case FileOperation::savePreset:
            if (noted >= 0 && static_cast<std::size_t>(noted) < programs.size()) {
                writeChosenFile(kind, *usable, quorval::writePresetFile(programs[static_cast<std::size_t>(noted)]));
            }
            break;
    }
}

std::optional<std::string> CPresetSystemEditor::usableChoice(FileKind /*kind*/,
                                                             const std::optional<std::string>& path) {
    if (!path) {
        return std::nullopt;
    }
    const std::size_t cut = path->find_last_of(kPathSeparators);
    const std::string directory = cut == std::string::npos ? std::string() : path->substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? *path : path->substr(cut + 1);
    presetDirectory = directory;
    if (directory.empty() || name.empty()) {
        return std::nullopt;
    }
    // The file is used by its full path: the process's current directory
    // belongs to the host.
    return path;
}

void CPresetSystemEditor::rememberFileName(FileKind kind, const std::string& path) {
    const std::size_t cut = path.find_last_of(kPathSeparators);
    (kind == FileKind::bank ? bankFileName : presetFileName) = cut == std::string::npos ? path : path.substr(cut + 1);
}

bool CPresetSystemEditor::readChosenFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    quorval::FileProblem problem = quorval::FileProblem::none;
    auto read = quorval::readFileBytes(path, kFileReadLimit, &problem);
    if (!read) {
        showMessage(messageAbout(kReadFailedMessage, path, quorval::describeFileProblem(problem)));
        return false;
    }
    bytes = std::move(*read);
    return true;
}

void CPresetSystemEditor::writeChosenFile(FileKind kind, const std::string& path, std::span<const std::uint8_t> bytes) {
    quorval::FileProblem problem = quorval::FileProblem::none;
    if (!quorval::writeFileAtomically(path, bytes, &problem)) {
        showMessage(messageAbout(kSaveFailedMessage, path, quorval::describeFileProblem(problem)));
        return;
    }
    rememberFileName(kind, path);
}

std::span<CProgram> CPresetSystemEditor::fileablePrograms() const {
    if (controller == nullptr) {
        return {};
    }
    const std::span<CProgram> table = controller->programTable();
    return table.size() >= quorval::kBankPrograms ? table : std::span<CProgram>();
}

void CPresetSystemEditor::loadBank() { askForFile(FileOperation::loadBank); }
void CPresetSystemEditor::saveBank() { askForFile(FileOperation::saveBank); }
void CPresetSystemEditor::loadPreset() { askForFile(FileOperation::loadPreset); }
void CPresetSystemEditor::savePreset() { askForFile(FileOperation::savePreset); }

void CPresetSystemEditor::finishLoadBank(const std::string& path, std::span<CProgram> programs) {
    std::vector<std::uint8_t> bytes;
    if (!readChosenFile(path, bytes)) {
        return;
    }
    const quorval::BankReadResult result = quorval::readBankFile(bytes);
    if (!result.ok()) {
        showMessage(messageAbout(result.errorMessage(), path, result.reason()));
        return;
    }
    rememberFileName(FileKind::bank, path);
    quorval::applyBank(result, programs.first<quorval::kBankPrograms>());
    for (std::size_t j = 0; j < result.programs.size(); ++j) {
        setMenuEntryOfProgram(static_cast<int>(j), programName(*controller, static_cast<int>(j)).c_str());
    }
    if (programMenu != nullptr) {
        programMenu->setCurrent(0);
    }
    if (nameField != nullptr) {
        nameField->setText(programName(*controller, 0).c_str());
    }
    controller->chooseProgram(0);
}

void CPresetSystemEditor::finishLoadPreset(const std::string& path, std::span<CProgram> programs, int noted) {
    std::vector<std::uint8_t> bytes;
    if (!readChosenFile(path, bytes)) {
        return;
    }
    const quorval::PresetReadResult result = quorval::readPresetFile(bytes);
    if (!result.ok()) {
        showMessage(messageAbout(result.errorMessage(), path, result.reason()));
        return;
    }
    rememberFileName(FileKind::preset, path);
    if (noted < 0 || static_cast<std::size_t>(noted) >= programs.size()) {
        return;
    }
    quorval::applyPreset(result, programs[static_cast<std::size_t>(noted)]);
    updateProgramName(programName(*controller, noted).c_str());
    controller->chooseProgram(noted);
}
