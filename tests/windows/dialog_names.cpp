// Presets and a bank saved and loaded through the real common file dialogs,
// under names in Cyrillic, Greek, CJK and with an emoji, in a folder whose
// name holds such letters too. A helper thread plays the user: it waits for
// the dialog, types the full path into its file-name box and presses OK.
#include "platform/os/file_dialogs.h"
#include "platform/os/whole_file_io.h"
#include "platform/os/wide_text.h"
#include "presets/bank_file.h"
#include "presets/cprogram.h"
#include "presets/preset_file.h"
#include "tests/windows/host_checks.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using host::check;
using host::checkEqual;

const std::wstring kFolderName = L"Пресеты Ελληνικά 音色 🎛";

struct NamedProgram {
    std::wstring fileName;  // as the dialog is given it, with the extension
    std::string programName;
};

const std::vector<NamedProgram> kPresets{
    {L"Тёплый вокал.krv", "Тёплый вокал"},
    {L"Ήπιος ήχος.krv", "Ήπιος ήχος"},
    {L"柔らかい声.krv", "柔らかい声"},
    {L"Drums 🥁.krv", "Drums 🥁"},
};
const NamedProgram kBank{L"Банк Τράπεζα 音色 🎚.krb", "Банк 音 🎚"};

struct DialogVisit {
    std::wstring title;
    std::wstring path;  // typed into the file-name box
    bool found = false;
    bool typed = false;
    bool closed = false;
};

HWND ownDialog(const std::wstring& title) {
    HWND dialog = FindWindowW(L"#32770", title.c_str());
    if (dialog == nullptr || !IsWindowVisible(dialog)) {
        return nullptr;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(dialog, &process);
    return process == GetCurrentProcessId() ? dialog : nullptr;
}

// The file-name box: an edit control, or the edit inside a combo box,
// depending on the dialog's layout.
HWND fileNameBox(HWND dialog) {
    if (HWND edit = GetDlgItem(dialog, 0x480)) {  // edt1
        return edit;
    }
    if (HWND combo = GetDlgItem(dialog, 0x47c)) {  // cmb13
        if (HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr)) {
            return edit;
        }
        return combo;
    }
    return nullptr;
}

template <typename Condition>
bool waitFor(Condition condition, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > milliseconds) {
            return false;
        }
        Sleep(10);
    }
    return true;
}

DWORD WINAPI answerTheDialog(void* parameter) {
    auto* visit = static_cast<DialogVisit*>(parameter);
    visit->found = waitFor([visit] { return ownDialog(visit->title) != nullptr; }, 15000);
    if (visit->found) {
        HWND dialog = ownDialog(visit->title);
        // Let the dialog finish filling its lists before typing.
        Sleep(200);
        HWND box = fileNameBox(dialog);
        visit->typed =
            box != nullptr && SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(visit->path.c_str())) != FALSE;
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    }
    visit->closed = waitFor([visit] { return ownDialog(visit->title) == nullptr; }, 15000);
    if (!visit->closed) {
        std::fprintf(stderr, "FAILED: the dialog \"%s\" does not close after OK\n",
                     quorval::narrow(visit->title).c_str());
        std::fflush(stderr);
        ExitProcess(1);
    }
    return 0;
}

// Shows the dialog on this thread while the helper answers it with `path`.
std::optional<std::string> chooseThroughTheDialog(bool save, const std::wstring& path, const std::string& extension,
                                                  const std::string& folder) {
    quorval::FileDialogSettings settings;
    settings.title = save ? "Save as" : "Open";
    settings.filters = {{extension == "krb" ? "KRV Banks" : "KRV Presets", "*." + extension}, {"All files", "*.*"}};
    settings.defaultExtension = extension;
    settings.initialDirectory = folder;
    settings.fileMustExist = !save;
    settings.overwritePrompt = save;
    DialogVisit visit{quorval::widen(settings.title), path};
    HANDLE helper = CreateThread(nullptr, 0, &answerTheDialog, &visit, 0, nullptr);
    if (!check(helper != nullptr, "a thread to answer the dialog")) {
        return std::nullopt;
    }
    auto chosen = save ? quorval::chooseFileToSave(settings) : quorval::chooseFileToOpen(settings);
    WaitForSingleObject(helper, INFINITE);
    CloseHandle(helper);
    const std::string what = std::string(save ? "save" : "open") + " dialog for " + quorval::narrow(path);
    check(visit.found, "the " + what + " appears");
    check(visit.typed, "the " + what + " has a file-name box");
    check(chosen.has_value(), "the " + what + " gives a path");
    return chosen;
}

// The name exactly as the file system lists it.
bool listedUnderExactName(const std::wstring& folder, const std::wstring& fileName) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\" + fileName).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    FindClose(search);
    return fileName == found.cFileName;
}

float valueFor(std::size_t program, int parameter) {
    return static_cast<float>((program * 7 + static_cast<std::size_t>(parameter) * 3) % 41) / 40.0f;
}

void fill(CProgram& program, std::size_t seed, const std::string& name) {
    program.setName(name.c_str());
    for (int parameter = 0; parameter < quorval::kNumParameters; ++parameter) {
        program.setParameter(parameter, valueFor(seed, parameter));
    }
}

bool sameProgram(const CProgram& got, const CProgram& expected) {
    std::array<char, CProgram::kNameLength + 1> gotName{};
    std::array<char, CProgram::kNameLength + 1> expectedName{};
    got.getName(gotName.data());
    expected.getName(expectedName.data());
    bool same = std::string(gotName.data()) == expectedName.data();
    for (int parameter = 0; parameter < quorval::kNumParameters; ++parameter) {
        same = same && got.getParameter(parameter) == expected.getParameter(parameter);
    }
    return same;
}

std::optional<std::vector<std::uint8_t>> saveAndReload(const NamedProgram& entry, const std::wstring& folder,
                                                       std::span<const std::uint8_t> bytes,
                                                       const std::string& extension) {
    const std::wstring path = folder + L"\\" + entry.fileName;
    const std::string shown = quorval::narrow(entry.fileName);
    DeleteFileW(path.c_str());  // a run stopped half way may have left it
    const auto saveTo = chooseThroughTheDialog(true, path, extension, quorval::narrow(folder));
    if (!saveTo) {
        return std::nullopt;
    }
    check(quorval::widen(*saveTo) == path, "the save dialog gives back the typed path of " + shown);
    check(quorval::writeFileAtomically(*saveTo, bytes), "writing " + shown);
    check(listedUnderExactName(folder, entry.fileName), shown + " is listed under its exact UTF-16 name");
    const auto openFrom = chooseThroughTheDialog(false, path, extension, quorval::narrow(folder));
    if (!openFrom) {
        return std::nullopt;
    }
    check(quorval::widen(*openFrom) == path, "the open dialog gives back the typed path of " + shown);
    auto read = quorval::readFileBytes(*openFrom, 1 << 16);
    check(read.has_value(), "reading " + shown + " back");
    DeleteFileW(path.c_str());
    return read;
}

void presetsAndBankUnderEveryScript() {
    std::vector<wchar_t> current(GetCurrentDirectoryW(0, nullptr) + 1, L'\0');
    GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data());
    const std::wstring folder = std::wstring(current.data()) + L"\\" + kFolderName;
    CreateDirectoryW(folder.c_str(), nullptr);
    if (!check(GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES, "the folder is made")) {
        return;
    }

    for (std::size_t row = 0; row < kPresets.size(); ++row) {
        const NamedProgram& entry = kPresets[row];
        CProgram saved;
        fill(saved, row, entry.programName);
        const auto bytes = quorval::writePresetFile(saved);
        const auto read = saveAndReload(entry, folder, bytes, "krv");
        if (!read) {
            continue;
        }
        const quorval::PresetReadResult result = quorval::readPresetFile(*read);
        CProgram loaded;
        quorval::applyPreset(result, loaded);
        check(result.ok(), "the preset " + entry.programName + " is accepted");
        check(sameProgram(loaded, saved), "the preset " + entry.programName + " comes back with its name and values");
    }

    std::array<CProgram, quorval::kBankPrograms> bank;
    for (std::size_t program = 0; program < bank.size(); ++program) {
        fill(bank[program], program + 10, program == 0 ? kBank.programName : kPresets[program % 4].programName);
    }
    const auto bytes = quorval::writeBankFile(bank);
    if (const auto read = saveAndReload(kBank, folder, bytes, "krb")) {
        const quorval::BankReadResult result = quorval::readBankFile(*read);
        std::array<CProgram, quorval::kBankPrograms> loaded;
        quorval::applyBank(result, loaded);
        check(result.ok(), "the bank is accepted");
        bool same = true;
        for (std::size_t program = 0; program < bank.size(); ++program) {
            same = same && sameProgram(loaded[program], bank[program]);
        }
        check(same, "every program of the bank comes back with its name and values");
    }
    check(RemoveDirectoryW(folder.c_str()) != FALSE, "the folder is left empty and removed");
}

}  // namespace

int main() {
    presetsAndBankUnderEveryScript();
    if (host::failures() == 0) {
        std::printf("presets and a bank went through the common dialogs under %zu names\n", kPresets.size() + 1);
    }
    return host::failures() == 0 ? 0 : 1;
}
