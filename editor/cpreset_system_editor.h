// The editor layer that owns the preset bar along the bottom of the window:
// the program name field, the program menu, the previous/next rocker, the
// four file buttons and the four memory buttons. It is their listener, runs
// the bank and preset file operations, and highlights the button under the
// mouse on every idle call.
#pragma once

#include "platform/vstgui/aeffguieditor.h"
#include "editor/cpreset_system_listener.h"
#include "editor/editor_controller.h"
#include "presets/program_name_view.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CPSOnOffButton;
class CPSRockerSwitch;
class CSaveLoadButton;

namespace VSTGUI {
class COptionMenu;
class CTextEdit;
}  // namespace VSTGUI

namespace quorval {
class BackgroundDialog;
class UserDialogs;
struct FileDialogSettings;
}  // namespace quorval

class CPresetSystemEditor : public AEffGUIEditor, public CPresetSystemListener, public ProgramNameView {
public:
    // Tags of the bar's controls.
    enum Tag : long {
        kNameFieldTag = 43,
        kRockerTag = 44,
        kLoadBankTag = 45,
        kSaveBankTag = 46,
        kLoadPresetTag = 47,
        kSavePresetTag = 48,
        kProgramMenuTag = 49,
        kRecallATag = 50,
        kRecallBTag = 51,
        kStoreATag = 52,
        kStoreBTag = 53,
    };

    // Shown when a bank or preset cannot be written.
    static constexpr const char* kSaveFailedMessage = "Error #04: The file could not be saved!";
    // Shown when a chosen bank or preset cannot be opened or read.
    static constexpr const char* kReadFailedMessage = "Error #05: The file could not be read!";

    // effect: the VST effect this becomes the editor of, or null where there
    // is none (the LV2 UI); controller: what the bar shows and drives.
    CPresetSystemEditor(AudioEffect* effect, EditorController* controller);
    ~CPresetSystemEditor() override;

    // Builds the bar in the frame the derived editor has created; false
    // without a frame or a controller.
    bool open(void* parentWindow) override;
    // Forgets the bar's controls; the frame owns and destroys them.
    void close() override;
    // Highlights the button under the mouse.
    void idle() override;

    void updateProgramName(const char* name) override;
    virtual void programNameEdited(const char* name);
    virtual void programSelected(int index, const char* name);

    // CControlListener
    void valueChanged(VSTGUI::CDrawContext* context, VSTGUI::CControl* control) override;
    // CPresetSystemListener
    void loadBank() override;
    void saveBank() override;
    void loadPreset() override;
    void savePreset() override;
    void stepProgram(bool up) override;

    // The dialogs the file operations use; the system's unless replaced.
    void setUserDialogs(quorval::UserDialogs* dialogs);

    const std::string& getPresetDirectory() const { return presetDirectory; }
    const std::string& getBankFileName() const { return bankFileName; }
    const std::string& getPresetFileName() const { return presetFileName; }

    VSTGUI::CTextEdit* getNameField() const { return nameField; }
    VSTGUI::COptionMenu* getProgramMenu() const { return programMenu; }
    CPSRockerSwitch* getProgramRocker() const { return programRocker; }

protected:
    EditorController* const controller;

    std::string presetDirectory;
    std::string bankFileName;
    std::string presetFileName;

    VSTGUI::CTextEdit* nameField = nullptr;
    VSTGUI::COptionMenu* programMenu = nullptr;
    CPSRockerSwitch* programRocker = nullptr;
    CSaveLoadButton* loadBankButton = nullptr;
    CSaveLoadButton* saveBankButton = nullptr;
    CSaveLoadButton* loadPresetButton = nullptr;
    CSaveLoadButton* savePresetButton = nullptr;
    CPSOnOffButton* recallAButton = nullptr;
    CPSOnOffButton* recallBButton = nullptr;
    CPSOnOffButton* storeAButton = nullptr;
    CPSOnOffButton* storeBButton = nullptr;

private:
    enum class FileKind { bank, preset };
    enum class FileOperation { loadBank, saveBank, loadPreset, savePreset };
    // A file dialog running beside the editor, and what its answer is for.
    struct PendingChoice {
        FileOperation operation;
        int noted;  // the program selected when the dialog opened
        std::unique_ptr<quorval::BackgroundDialog> dialog;
    };

    // Asks for the operation's file: at once with dialogs that answer at
    // once, else beside the editor, taken at an idle call.
    void askForFile(FileOperation operation);
    // Takes the answers of dialogs that have closed since the last idle.
    void takeFinishedDialogs();
    // Closes every open dialog without applying its answer.
    void closeOpenDialogs();
    void showMessage(const std::string& text);
    void fileChosen(FileOperation operation, int noted, const std::optional<std::string>& path);
    // Remembers the chosen file's folder; the full path, or nothing when
    // cancelled or unusable.
    std::optional<std::string> usableChoice(FileKind kind, const std::optional<std::string>& path);
    void finishLoadBank(const std::string& path, std::span<CProgram> programs);
    void finishLoadPreset(const std::string& path, std::span<CProgram> programs, int noted);
    quorval::FileDialogSettings dialogSettings(FileKind kind, bool save) const;
    // The bare name a dialog offers next time: a file loaded or saved, never
    // one that failed.
    void rememberFileName(FileKind kind, const std::string& path);
    // Reads the chosen file, or says what went wrong and where.
    bool readChosenFile(const std::string& path, std::vector<std::uint8_t>& bytes);
    void writeChosenFile(FileKind kind, const std::string& path, std::span<const std::uint8_t> bytes);
    // The editor's size, for the dialogs of the toolkit's own.
    double dialogScale() const;
    // Sets the text of the menu entry of program `index` (entry 1 is the separator).
    void setMenuEntryOfProgram(int index, const char* name);
    void showProgramName(const char* name);
    // The controller's programs when the files can hold them all, else empty.
    std::span<CProgram> fileablePrograms() const;

    quorval::UserDialogs* dialogs;
    std::unique_ptr<PendingChoice> pendingChoice;
    std::vector<std::unique_ptr<quorval::BackgroundDialog>> openMessages;
};
