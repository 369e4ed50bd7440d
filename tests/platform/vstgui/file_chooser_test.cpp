// The built-in file chooser without a display: what it lists of a folder,
// and its keyboard walk, name field and overwrite question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/platform/os/scratch_directory.h"
#include "platform/vstgui/cbuttons.h"
#include "platform/vstgui/file_chooser_panel.h"
#include "platform/vstgui/panel_look.h"

namespace {

using namespace VSTGUI;

class FileChooser : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"Zeta", "alpha", ".git"}) {
            std::filesystem::create_directory(scratch.path() / folder);
        }
        for (const char* file : {"b.KRV", "a.krv", ".hidden.krv", "notes.txt", "c.krvx", "alpha/inner.krv"}) {
            std::ofstream(scratch.file(file)) << "x";
        }
    }
    std::string folder() const { return scratch.path().string() + "/"; }
    FileChooserRequest request(bool save) const {
        FileChooserRequest asked;
        asked.folder = folder();
        asked.extensions = {"krv"};
        asked.save = save;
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
    const Case cases[] = {
        {{"krv"}, "alpha/ Zeta/ a.krv b.KRV"},
        {{"KRV", "txt"}, "alpha/ Zeta/ a.krv b.KRV notes.txt"},
        {{}, "alpha/ Zeta/ a.krv b.KRV c.krvx notes.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(listFolder(folder(), c.extensions)), c.listed);
    }
    EXPECT_EQ(names(listFolder(folder() + "missing", {"krv"})), "");
    EXPECT_EQ(parentFolder("/a/b/"), "/a/");
    EXPECT_EQ(parentFolder("/a"), "/");
    EXPECT_EQ(parentFolder("/"), "/");
}

TEST_F(FileChooser, KeysWalkIntoFoldersUpAgainAndTakeAFile) {
    FileChooserPanel panel(request(false));
    EXPECT_EQ(names(panel.entries()), "../ alpha/ Zeta/ a.krv b.KRV");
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

TEST_F(FileChooser, AScrollbarShowsWhenRowsDoNotFitAndFollowsTheMouseWheelAndKeys) {
    FileChooserPanel fits(request(false));
    EXPECT_TRUE(fits.scrollTrack().isEmpty());

    std::filesystem::create_directory(scratch.path() / "many");
    for (int i = 0; i < 40; ++i) {
        std::ofstream(scratch.file("many/take" + std::to_string(100 + i) + ".krv")) << "x";
    }
    FileChooserRequest asked = request(false);
    asked.folder = folder() + "many";
    FileChooserPanel panel(asked);
    const long lastTop = static_cast<long>(panel.entries().size()) - 12;  // twelve rows in view
    ASSERT_GT(lastTop, 12);
    const CRect track = panel.scrollTrack();
    ASSERT_FALSE(track.isEmpty());
    EXPECT_LE(panel.entryRect(0).right, track.left);  // rows stop where the bar starts
    const auto thumbCentre = [&panel] {
        const CRect thumb = panel.scrollThumb();
        return CPoint((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    };
    const auto thumbPixel = [&panel, &thumbCentre] {
        PixelSurface surface(panel.size().x, panel.size().y);
        panel.draw(surface);
        return surface.color(thumbCentre().x, thumbCentre().y);
    };
    EXPECT_EQ(panel.scrollThumb().top, track.top);
    EXPECT_EQ(thumbPixel(), VSTGUI::panel::kFrame);

    // The keys' moves, the wheel, a click beside the thumb: the rows in view
    // and the thumb where it shows them.
    struct Step {
        const char* what;
        std::function<void()> act;
        long firstRow;
    };
    const Step steps[] = {
        {"End", [&] { press(panel, kVKeyEnd); }, lastTop},
        {"Home", [&] { press(panel, kVKeyHome); }, 0},
        {"wheel down", [&] { panel.wheel(thumbCentre(), -1.0f); }, 3},
        {"click below the thumb", [&] { panel.mouseDown(CPoint(thumbCentre().x, track.bottom - 2), kLButton, 1); }, 15},
        {"click above the thumb", [&] { panel.mouseDown(CPoint(thumbCentre().x, track.top + 2), kLButton, 1); }, 3},
        {"wheel far up", [&] { panel.wheel(thumbCentre(), 50.0f); }, 0},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(panel.firstVisibleRow(), step.firstRow) << step.what;
        const CRect thumb = panel.scrollThumb();
        const CCoord travel = track.height() - thumb.height();
        EXPECT_NEAR(thumb.top - track.top, travel * step.firstRow / lastTop, 1) << step.what;
    }
    EXPECT_EQ(thumbPixel(), VSTGUI::panel::kFrame);

    // The thumb drags: it keeps the point it was taken by, stops at the
    // ends, and lets go on release.
    const CPoint taken = thumbCentre();
    panel.mouseDown(taken, kLButton, 1);
    EXPECT_EQ(thumbPixel(), VSTGUI::panel::kHighlight);
    panel.mouseMoved(CPoint(taken.x, taken.y + (track.height() - panel.scrollThumb().height()) / 2));
    EXPECT_NEAR(panel.firstVisibleRow(), lastTop / 2, 1);
    panel.mouseMoved(CPoint(taken.x + 200, track.bottom + 300));
    EXPECT_EQ(panel.firstVisibleRow(), lastTop);
    EXPECT_EQ(panel.scrollThumb().bottom, track.bottom);
    panel.mouseMoved(CPoint(taken.x, track.top - 300));
    EXPECT_EQ(panel.firstVisibleRow(), 0);
    panel.mouseUp(CPoint(taken.x, track.top - 300));
    panel.mouseMoved(CPoint(taken.x, track.bottom));
    EXPECT_EQ(panel.firstVisibleRow(), 0);
    EXPECT_EQ(panel.selectedEntry(), 0);  // Home's choice; scrolling chooses nothing
}
