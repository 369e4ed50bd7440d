// The Linux dialogs: the argument vectors handed to zenity and kdialog, and
// a fake zenity on PATH that shows what really reaches the child process.
#include "platform/os/dialog_tool_arguments.h"
#include "platform/os/file_dialogs.h"
#include "platform/os/message_box.h"
#include "tests/platform/os/scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace quorval;

namespace {

using Arguments = std::vector<std::string>;

// The open dialog shared by the tests below. The filter index counts from one, so 2 picks KRV
// Banks, which the builders then list ahead of All Files. The trailing slash makes the start path
// a folder with no file name proposed.
FileDialogSettings bankDialog() {
    FileDialogSettings settings;
    settings.title = "Select bank to load...";
    settings.filters = {{"All Files", "*.*"}, {"KRV Banks", "*.krb"}};
    settings.filterIndex = 2;
    settings.defaultExtension = "krb";
    settings.initialDirectory = "/home/user/banks/";
    settings.fileMustExist = true;
    return settings;
}

// The save counterpart, with the options that bankDialog() leaves out: a proposed name, an
// overwrite prompt and an owner window. Its folder has no trailing slash, so the builders must
// insert one to reach /home/user/presets/Kick.krv. The window handle is just a number here and
// comes back in decimal after the attach option.
FileDialogSettings presetSaveDialog() {
    FileDialogSettings settings;
    settings.title = "Save preset as...";
    settings.filters = {{"All Files", "*.*"}, {"KRV Presets", "*.krv"}};
    settings.filterIndex = 2;
    settings.defaultExtension = "krv";
    settings.initialDirectory = "/home/user/presets";
    settings.initialFileName = "Kick.krv";
    settings.overwritePrompt = true;
    settings.ownerWindow = reinterpret_cast<void*>(std::uintptr_t{4194311});
    return settings;
}

// Replaces PATH for one test with a folder holding only our fake tools.
class FakeToolFolder {
public:
    // Copies the old PATH before the body replaces it, because setenv may invalidate the pointer
    // that getenv returned. An unset PATH becomes an empty string, as std::string must not be
    // built from null.
    FakeToolFolder() : savedPath(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", folder.path().c_str(), 1);
        setenv("FAKE_LOG", folder.file("arguments").c_str(), 1);
    }
    // Removes the variables that steer the fake tool, so one test's answer or exit status can't
    // leak into the next. The body runs before the members are destroyed, so PATH stops naming the
    // folder while the folder object still exists.
    ~FakeToolFolder() {
        setenv("PATH", savedPath.c_str(), 1);
        unsetenv("FAKE_LOG");
        unsetenv("FAKE_ANSWER");
        unsetenv("FAKE_STATUS");
        unsetenv("FAKE_QUESTION_STATUS");
    }

    // A tool that logs its arguments (one per record, NUL-separated),
    // answers a question with FAKE_QUESTION_STATUS, and otherwise prints
    // FAKE_ANSWER and exits with FAKE_STATUS.
    void install(const std::string& name) const {
        const std::string path = folder.file(name);
        // The temporary stream closes at the end of this statement, so the script is complete
        // before anything runs it. The interpreter has an absolute path because PATH leads only to
        // the fake tools. A kdialog question has --warningyesno as its third argument; a kdialog
        // file dialog also starts with --title but has another option there and falls through to
        // the answer.
        std::ofstream(path) << "#!/bin/sh\n"
                               "printf '%s\\0' \"$0\" \"$@\" >> \"$FAKE_LOG\"\n"
                               "printf '\\n' >> \"$FAKE_LOG\"\n"
                               "case \"$1\" in --question|--title) "
                               "  if [ \"$1\" = --question ] || [ \"$3\" = --warningyesno ]; then "
                               "    exit \"${FAKE_QUESTION_STATUS:-0}\"; fi;; esac\n"
                               "[ -n \"$FAKE_ANSWER\" ] && printf '%s\\n' \"$FAKE_ANSWER\"\n"
                               "exit \"${FAKE_STATUS:-0}\"\n";
        // A file created through a stream has no execute permission, and without it the tool could
        // not be started.
        chmod(path.c_str(), 0755);
    }

    // Each call's arguments, without the program's own path.
    std::vector<Arguments> calls() const {
        // If no tool ran, the log does not exist, the stream yields nothing and the result is an
        // empty list.
        std::ifstream in(folder.file("arguments"), std::ios::binary);
        std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<Arguments> result;
        Arguments current;
        std::size_t at = 0;
        while (at < log.size()) {
            // A newline ends a record only where an argument would begin. One inside an argument
            // is kept, but an argument that starts with a newline would be taken for the end of
            // the call.
            if (log[at] == '\n') {
                result.push_back(current);
                current.clear();
                ++at;
                continue;
            }
            // Each argument ends in a NUL, so spaces, quotes and empty arguments survive. The
            // bytes of zenity, NUL, --error, NUL, newline become one call with two entries.
            const std::size_t end = log.find('\0', at);
            current.push_back(log.substr(at, end - at));
            at = end + 1;
        }
        for (Arguments& call : result) {
            // The script logs $0 first, so front() exists for every record. For a name without a
            // slash, npos + 1 wraps to 0 and the name stays whole.
            call.front() = call.front().substr(call.front().find_last_of('/') + 1);
        }
        return result;
    }

    const ScratchDirectory& scratch() const { return folder; }

private:
    ScratchDirectory folder;
    std::string savedPath;
};

}  // namespace

TEST(DialogToolArguments, ZenityGetsTitleStartPathAndOwnTypeFirst) {
    // Order matters, since whole vectors are compared. The Windows-style pattern *.* must turn
    // into *, or files without a dot would be hidden.
    EXPECT_EQ((Arguments{"zenity", "--file-selection", "--title=Select bank to load...", "--filename=/home/user/banks/",
                         "--file-filter=KRV Banks | *.krb", "--file-filter=All Files | *"}),
              zenityFileArguments(bankDialog(), FileDialogKind::open));
    EXPECT_EQ((Arguments{"zenity", "--file-selection", "--title=Save preset as...", "--save", "--confirm-overwrite",
                         "--filename=/home/user/presets/Kick.krv", "--file-filter=KRV Presets | *.krv",
                         "--file-filter=All Files | *", "--modal", "--attach=4194311"}),
              zenityFileArguments(presetSaveDialog(), FileDialogKind::save));
    EXPECT_EQ((Arguments{"zenity", "--error", "--title=Error...", "--text=Not a bank file!", "--no-markup"}),
              zenityErrorArguments("Not a bank file!"));
}

TEST(DialogToolArguments, KdialogGetsTheSameChoices) {
    // kdialog takes its filters as one argument, pattern before label and one per line, with the
    // preselected type first as for zenity.
    EXPECT_EQ((Arguments{"kdialog", "--title", "Select bank to load...", "--getopenfilename", "/home/user/banks/",
                         "*.krb|KRV Banks\n*|All Files"}),
              kdialogFileArguments(bankDialog(), FileDialogKind::open));
    EXPECT_EQ((Arguments{"kdialog", "--title", "Save preset as...", "--attach", "4194311", "--getsavefilename",
                         "/home/user/presets/Kick.krv", "*.krv|KRV Presets\n*|All Files"}),
              kdialogFileArguments(presetSaveDialog(), FileDialogKind::save));
}

TEST(FileDialogs, ShellMetacharactersReachTheToolAndComeBackUntouched) {
    FakeToolFolder tools;
    tools.install("zenity");
    // Holds quotes, a comment sign, both forms of command substitution and a wildcard, but no
    // slash, so it can serve as a single folder name and again as a file name.
    const std::string hostile = "\"; rm -rf ~ #$(touch pwned)`touch pwned2` 'q' *";
    const std::string folder = tools.scratch().file(hostile);
    std::filesystem::create_directory(folder);
    const std::string answer = folder + "/" + hostile + ".krb";
    // The file has to exist, because an open dialog drops an answer that names a missing file.
    std::ofstream(answer) << "bank";
    setenv("FAKE_ANSWER", answer.c_str(), 1);

    FileDialogSettings settings = bankDialog();
    settings.initialDirectory = folder;
    settings.initialFileName = hostile + ".krb";
    EXPECT_EQ(answer, chooseFileToOpen(settings));

    const auto calls = tools.calls();
    ASSERT_EQ(1u, calls.size());
    // The expected vector comes from the same builder, so this checks the trip to the child
    // process; the next line pins the path itself, at index 3 after the program, the mode and the
    // title.
    EXPECT_EQ(zenityFileArguments(settings, FileDialogKind::open), calls[0]);
    EXPECT_EQ("--filename=" + folder + "/" + hostile + ".krb", calls[0][3]);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned2"));
}

TEST(FileDialogs, CancelAndAnswersThatCannotBeUsedGiveNothing) {
    FakeToolFolder tools;
    tools.install("zenity");
    // The answer stays set while the status is 1, so the first check shows that a failing exit
    // status outweighs a printed path.
    setenv("FAKE_ANSWER", tools.scratch().file("chosen.krb").c_str(), 1);
    setenv("FAKE_STATUS", "1", 1);  // the user cancelled
    EXPECT_EQ(std::nullopt, chooseFileToSave(presetSaveDialog()));
    setenv("FAKE_STATUS", "0", 1);  // a file that vanished before we got it
    EXPECT_EQ(std::nullopt, chooseFileToOpen(bankDialog()));
    // With an empty answer the script prints nothing and still exits with 0, so success without a
    // path must also count as no choice.
    setenv("FAKE_ANSWER", "", 1);
    EXPECT_EQ(std::nullopt, chooseFileToOpen(bankDialog()));
}

TEST(FileDialogs, SaveAddsTheDefaultExtensionAndAsksBeforeReplacingThatFile) {
    FakeToolFolder tools;
    tools.install("zenity");
    const std::string typed = tools.scratch().file("mine");
    setenv("FAKE_ANSWER", typed.c_str(), 1);
    // The tool reports "mine" and the default extension turns it into "mine.krv". The tool's own
    // overwrite check saw only the typed name, which is why the extended one needs a question of
    // its own.
    EXPECT_EQ(typed + ".krv", chooseFileToSave(presetSaveDialog()));
    EXPECT_EQ(1u, tools.calls().size()) << "no question while mine.krv does not exist";

    std::ofstream(typed + ".krv") << "old";
    struct Case {
        const char* questionStatus;
        std::optional<std::string> expected;
    };
    // Exit status 0 accepts the replacement and returns the path; 1 refuses it and the whole save
    // gives nothing.
    for (const Case& c : {Case{"0", typed + ".krv"}, Case{"1", std::nullopt}}) {
        setenv("FAKE_QUESTION_STATUS", c.questionStatus, 1);
        EXPECT_EQ(c.expected, chooseFileToSave(presetSaveDialog()));
        EXPECT_EQ("--question", tools.calls().back().at(1));
    }
    // The question status is still 1 from the last case, so a question about this name would have
    // refused it; getting the path back shows that none was asked.
    setenv("FAKE_ANSWER", (typed + ".fxp").c_str(), 1);
    EXPECT_EQ(typed + ".fxp", chooseFileToSave(presetSaveDialog())) << "a typed extension stays";
}

TEST(FileDialogs, KdialogStandsInForMissingZenity) {
    FakeToolFolder tools;
    tools.install("kdialog");
    const std::string answer = tools.scratch().file("chosen.krb");
    std::ofstream(answer) << "bank";
    setenv("FAKE_ANSWER", answer.c_str(), 1);
    // Only kdialog is on PATH, so both the file dialog and the error message after it have to fall
    // back to it, and the log must hold exactly these two calls in order.
    EXPECT_EQ(answer, chooseFileToOpen(bankDialog()));
    showErrorMessage("Error #01: Invalid preset file!");
    const auto calls = tools.calls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(kdialogFileArguments(bankDialog(), FileDialogKind::open), calls[0]);
    EXPECT_EQ(kdialogErrorArguments("Error #01: Invalid preset file!"), calls[1]);
}

TEST(FileDialogs, WithoutAnyToolNothingIsChosenAndStderrSaysWhy) {
    FakeToolFolder tools;  // an empty PATH folder
    unsetenv("DISPLAY");   // and no display for the built-in windows
    // Capturing starts before the first dialog call, since all three calls report on stderr and
    // the text is read once after them.
    testing::internal::CaptureStderr();
    EXPECT_EQ(std::nullopt, chooseFileToOpen(bankDialog()));
    EXPECT_EQ(std::nullopt, chooseFileToSave(presetSaveDialog()));
    showErrorMessage("Not a bank file!");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("install zenity or kdialog")) << said;
    EXPECT_NE(std::string::npos, said.find("Error... Not a bank file!")) << said;
}

TEST(MessageBox, ZenityShowsTheTextWithCaptionErrorAndNoMarkup) {
    FakeToolFolder tools;
    tools.install("zenity");
    // The tags must arrive as typed, with --no-markup telling zenity to show them as text instead
    // of formatting them.
    showErrorMessage("<b>Error #02: Not a preset file!</b>");
    const auto calls = tools.calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ((Arguments{"zenity", "--error", "--title=Error...", "--text=<b>Error #02: Not a preset file!</b>",
                         "--no-markup"}),
              calls[0]);
}
