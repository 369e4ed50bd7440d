// The built-in file chooser without a display: what it lists of a folder,
// and its keyboard walk, name field and overwrite question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/os/scratch_directory.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/file_chooser_panel.h"

namespace {

using namespace VSTGUI;

// Gives each test its own small folder tree with the awkward cases in it: mixed upper and lower
// case, hidden names, an extension that merely begins with krv, and a file one level down.
class FileChooser : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"Zeta", "alpha", ".git"}) {
            std::filesystem::create_directory(scratch.path() / folder);
        }
        // The folders must be there already: opening a stream for alpha/inner.krv does not create
        // alpha.
        for (const char* file : {"b.KRV", "a.krv", ".hidden.krv", "notes.txt", "c.krvx", "alpha/inner.krv"}) {
            std::ofstream(scratch.file(file)) << "x";
        }
    }
    // Ends in a slash, as the panel's own folder() does, so the two compare equal and a file name
    // can be added directly.
    std::string folder() const { return scratch.path().string() + "/"; }
    FileChooserRequest request(bool save) const {
        FileChooserRequest asked;
        asked.folder = folder();
        asked.extensions = {"krv"};
        asked.save = save;
        // The name "a" with the default extension becomes a.krv, which exists, so saving at once
        // leads to the overwrite question.
        if (save) {
            asked.fileName = std::string(1, 'a');  // (= "a" trips a false -Wrestrict of GCC 12)
            asked.defaultExtension = "krv";
            asked.confirmOverwrite = true;
        }
        return asked;
    }
    static void press(FileChooserPanel& panel, unsigned char key) { panel.keyDown(VstKeyCode{0, key, 0}); }
    static void type(FileChooserPanel& panel, const std::string& text) {
        for (char c : text) {
            panel.keyDown(VstKeyCode{c, 0, 0});
        }
    }
    // Puts a listing into one string, in order and with a slash after folders, such as "alpha/
    // a.krv".
    static std::string names(const std::vector<FolderEntry>& entries) {
        std::string all;
        for (const FolderEntry& entry : entries) {
            all += (all.empty() ? "" : " ") + entry.name + (entry.folder ? "/" : "");
        }
        return all;
    }
    ScratchDirectory scratch;
};

TEST_F(FileChooser, ListsFoldersThenFilesOfTheExtensionAnyCaseAndHidesHiddenOnes) {
    struct Case {
        std::vector<std::string> extensions;
        const char* listed;
    };
    // alpha comes before Zeta, so case is ignored in sorting as it is in matching. The extension
    // must match as a whole, which leaves out c.krvx, and an empty list of extensions lets every
    // file through that is not hidden.
    const Case cases[] = {
        {{"krv"}, "alpha/ Zeta/ a.krv b.KRV"},
        {{"KRV", "txt"}, "alpha/ Zeta/ a.krv b.KRV notes.txt"},
        {{}, "alpha/ Zeta/ a.krv b.KRV c.krvx notes.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(listFolder(folder(), c.extensions)), c.listed);
    }
    // A folder that cannot be listed gives no entries, not an error.
    EXPECT_EQ(names(listFolder(folder() + "missing", {"krv"})), "");
    EXPECT_EQ(parentFolder("/a/b/"), "/a/");
    EXPECT_EQ(parentFolder("/a"), "/");
    EXPECT_EQ(parentFolder("/"), "/");
}

TEST_F(FileChooser, KeysWalkIntoFoldersUpAgainAndTakeAFile) {
    FileChooserPanel panel(request(false));
    EXPECT_EQ(names(panel.entries()), "../ alpha/ Zeta/ a.krv b.KRV");
    // Nothing is selected at first: one Down selects "..", the second alpha.
    press(panel, kVKeyDown);
    press(panel, kVKeyDown);
    press(panel, kVKeyReturn);
    EXPECT_EQ(panel.folder(), folder() + "alpha/");
    EXPECT_EQ(names(panel.entries()), "../ inner.krv");
    press(panel, kVKeyBack);
    EXPECT_EQ(panel.folder(), folder());
    press(panel, kVKeyHome);
    press(panel, kVKeyReturn);  // ".."
    EXPECT_EQ(panel.folder(), scratch.path().parent_path().string() + "/");
    press(panel, kVKeyEscape);
    EXPECT_TRUE(panel.finished());
    EXPECT_FALSE(panel.chosenPath());

    FileChooserPanel again(request(false));
    press(again, kVKeyEnd);
    press(again, kVKeyReturn);
    ASSERT_TRUE(again.finished());
    EXPECT_EQ(again.chosenPath(), folder() + "b.KRV");
}

TEST_F(FileChooser, SavingTakesTheTypedNameWithItsExtensionAndAsksBeforeReplacing) {
    FileChooserRequest saving = request(true);
    FileChooserPanel panel(saving);
    press(panel, kVKeyReturn);
    ASSERT_NE(panel.question(), nullptr) << "a.krv is there";
    press(panel, kVKeyEscape);
    EXPECT_EQ(panel.question(), nullptr);
    EXPECT_FALSE(panel.finished()) << "declined: back in the chooser";
    press(panel, kVKeyReturn);
    press(panel, kVKeyReturn);
    ASSERT_TRUE(panel.finished());
    EXPECT_EQ(panel.chosenPath(), folder() + "a.krv");

    FileChooserPanel fresh(saving);
    press(fresh, kVKeyBack);
    type(fresh, "new.mix");
    EXPECT_EQ(fresh.typedName(), "new.mix");
    press(fresh, kVKeyReturn);
    EXPECT_EQ(fresh.chosenPath(), folder() + "new.mix") << "a name with an extension keeps it";

    FileChooserPanel picked(saving);
    press(picked, kVKeyTab);  // from the name field to the list
    press(picked, kVKeyEnd);  // b.KRV: its name goes into the field
    EXPECT_EQ(picked.typedName(), "b.KRV");
    press(picked, kVKeyUp);  // a.krv, into the field too
    press(picked, kVKeyUp);  // Zeta, selected last: Enter opens it
    press(picked, kVKeyReturn);
    EXPECT_EQ(picked.folder(), folder() + "Zeta/");
    press(picked, kVKeyTab);  // back to the field, the caret at the name's end
    type(picked, "x");
    press(picked, kVKeyReturn);
    EXPECT_EQ(picked.chosenPath(), folder() + "Zeta/a.krvx");

    saving.confirmOverwrite = false;
    FileChooserPanel unasked(saving);
    press(unasked, kVKeyReturn);
    EXPECT_EQ(unasked.chosenPath(), folder() + "a.krv");
}

}  // namespace

TEST_F(FileChooser, Utf8NamesAreListedTypedAndTakenWithTheirExactBytes) {
    const std::string cyrillic = "\xD0\x92\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB \xE2\x80\x94 2024.krv";  // "Вокал — 2024"
    const std::string notUtf8 = "Caf\xE9.krv";                                                      // an older name
    std::ofstream(scratch.file(cyrillic)) << "x";
    std::ofstream(scratch.file(notUtf8)) << "x";
    FileChooserPanel panel(request(false));
    EXPECT_EQ(names(panel.entries()), "../ alpha/ Zeta/ a.krv b.KRV " + notUtf8 + " " + cyrillic);
    press(panel, kVKeyEnd);
    press(panel, kVKeyUp);
    press(panel, kVKeyReturn);
    EXPECT_EQ(panel.chosenPath(), folder() + notUtf8) << "opened by its bytes";

    // Typed letters beyond Latin-1 are written as UTF-8; Backspace takes a
    // whole character.
    FileChooserPanel saving(request(true));
    press(saving, kVKeyBack);
    for (const VstInt32 character : {0x0416, 0x2603, 0x1F3B8, 0x263A}) {
        saving.keyDown(VstKeyCode{character, 0, 0});
    }
    press(saving, kVKeyBack);
    EXPECT_EQ(saving.typedName(), "\xD0\x96\xE2\x98\x83\xF0\x9F\x8E\xB8");
    press(saving, kVKeyReturn);
    EXPECT_EQ(saving.chosenPath(), folder() + "\xD0\x96\xE2\x98\x83\xF0\x9F\x8E\xB8.krv");
}

TEST_F(FileChooser, WithoutAFolderItStartsInTheUsersHomeNotTheWorkingFolder) {
    FileChooserRequest asked = request(false);
    asked.folder.clear();
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(scratch.path());
    FileChooserPanel panel(asked);
    std::filesystem::current_path(working);
    EXPECT_EQ(panel.folder(), std::string(home) + (std::string(home).back() == '/' ? "" : "/"));
}

TEST_F(FileChooser, TheNameFieldEditsLikeAFieldAndTheListTakesTypeAhead) {
    FileChooserRequest saving = request(true);
    saving.fileName = "\xD0\x92\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB 1";  // "Вокал 1"
    FileChooserPanel panel(saving);
    ASSERT_TRUE(panel.nameFieldHasFocus());
    const auto key = [&](unsigned char virt, unsigned char modifier = 0) {
        panel.keyDown(VstKeyCode{0, virt, modifier});
    };
    // The caret in the middle: Left over "1" and the space, Delete, type.
    key(kVKeyLeft);
    key(kVKeyLeft);
    key(kVKeyDelete);
    type(panel, "-");
    EXPECT_EQ(panel.typedName(), "\xD0\x92\xD0\xBE\xD0\xBA\xD0\xB0\xD0\xBB-1");
    // Shift+Home selects back to the start; typing replaces the selection.
    key(kVKeyHome, kKeyModifierShift);
    EXPECT_EQ(panel.nameSelection(), (std::pair<std::size_t, std::size_t>{0, 11}));
    panel.keyDown(VstKeyCode{0x0416, 0, 0});  // "Ж"
    EXPECT_EQ(panel.typedName(),
              "\xD0\x96"
              "1");
    // Ctrl+A and a paste replace everything; a pasted line ends at its break.
    panel.keyDown(VstKeyCode{'a', 0, kKeyModifierControl});
    panel.paste("Snow \xE2\x98\x83\nsecond line");
    EXPECT_EQ(panel.typedName(), "Snow \xE2\x98\x83");
    // A click in the field puts the caret at the nearest character boundary.
    const CRect field = panel.nameField();
    panel.mouseDown(CPoint(field.left + 5, (field.top + field.bottom) / 2), kLButton, 1);
    EXPECT_EQ(panel.caretPosition(), 0u);
    key(kVKeyEnd);
    key(kVKeyBack);  // the snowman, whole
    EXPECT_EQ(panel.typedName(), "Snow ");

    // In the list, typed letters select the first entry they start.
    FileChooserPanel opening(request(false));
    ASSERT_FALSE(opening.nameFieldHasFocus());
    type(opening, "ze");
    ASSERT_GE(opening.selectedEntry(), 0);
    EXPECT_EQ(opening.entries()[static_cast<std::size_t>(opening.selectedEntry())].name, "Zeta");
}
