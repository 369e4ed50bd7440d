// An AutoComp on a recording host with its editor opened in a headless
// window, a scripted stand-in for the file dialogs, and helpers to find the
// editor's controls by tag.
#pragma once

#include "editor/adeditor.h"
#include "plugin/autocomp.h"
#include "platform/vstgui/ccontrol.h"
#include "platform/vstgui/cframe.h"
#include "platform/vstgui/headless_host.h"
#include "tests/plugin/recording_host.h"
#include "platform/os/remembered_folders.h"
#include "platform/os/user_dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Answers the file dialogs from a list and writes down what was asked and shown.
class ScriptedDialogs : public quorval::UserDialogs {
public:
    struct Question {
        bool save;
        quorval::FileDialogSettings settings;
    };

    std::deque<std::optional<std::string>> answers;
    std::vector<Question> questions;
    std::vector<std::string> messages;
    std::vector<double> messageScales;

    std::optional<std::string> chooseFileToOpen(const quorval::FileDialogSettings& settings) override {
        return answer(false, settings);
    }
    std::optional<std::string> chooseFileToSave(const quorval::FileDialogSettings& settings) override {
        return answer(true, settings);
    }
    void showErrorMessage(const char* text, double scale) override {
        messages.emplace_back(text);
        messageScales.push_back(scale);
    }

private:
    std::optional<std::string> answer(bool save, const quorval::FileDialogSettings& settings) {
        questions.push_back({save, settings});
        if (answers.empty()) {
            return std::nullopt;
        }
        auto next = answers.front();
        answers.pop_front();
        return next;
    }
};

// The effect with the memory operations counted instead of reaching the
// settings store.
class CountingAutoComp : public AutoComp {
public:
    using AutoComp::AutoComp;
    int storesA = 0, storesB = 0, recallsA = 0, recallsB = 0;
    void storeMemoA() override { ++storesA; }
    void storeMemoB() override { ++storesB; }
    void recallMemoA() override { ++recallsA; }
    void recallMemoB() override { ++recallsB; }
};

class EditorTest : public testing::Test {
protected:
    void SetUp() override {
        quorval::forgetRememberedFolders();  // each test starts as a new process does
        effect = std::make_unique<CountingAutoComp>(RecordingHost::callback);
        editor()->setUserDialogs(&dialogs);
    }
    void TearDown() override {
        if (editor() != nullptr && editor()->getFrame() != nullptr) {
            editor()->close();
        }
    }

    ADEditor* editor() const { return static_cast<ADEditor*>(effect->getEditor()); }
    VSTGUI::CFrame* frame() const { return editor()->getFrame(); }

    void openEditor() {
        ASSERT_TRUE(editor()->open(screen.window()));
        screen.snapshot();  // first redraw, as the host's first idle would
        recorder.calls.clear();
    }

    // The control with this tag in the open frame, or null.
    template <typename Control = VSTGUI::CControl>
    Control* control(long tag) const {
        for (long i = 0; i < frame()->getNbViews(); ++i) {
            auto* candidate = dynamic_cast<VSTGUI::CControl*>(frame()->getView(i));
            if (candidate != nullptr && candidate->getTag() == tag) {
                return dynamic_cast<Control*>(candidate);
            }
        }
        return nullptr;
    }

    static VSTGUI::CPoint centre(const VSTGUI::CRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    VSTGUI::CPoint centreOf(long tag) const { return centre(control(tag)->getViewSize()); }

    // The host calls other than version queries and idle calls.
    std::vector<HostCall> hostEdits() const {
        std::vector<HostCall> edits;
        for (const HostCall& call : recorder.calls) {
            if (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterEndEdit ||
                call.opcode == audioMasterAutomate) {
                edits.push_back(call);
            }
        }
        return edits;
    }

    std::string programName(int index) const {
        char name[25] = {};
        effect->getProgramAt(index)->getName(name);
        return name;
    }

    RecordingHost recorder;
    VSTGUI::HeadlessHost screen;
    ScriptedDialogs dialogs;
    std::unique_ptr<CountingAutoComp> effect;
};
