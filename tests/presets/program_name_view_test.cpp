// The program layer shows names through the view registered with it, and
// only while that view is registered.
#include "presets/cpreset_system_effect.h"
#include "presets/program_name_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The smallest concrete effect: the silent processReplacing only makes the class instantiable, and
// the null callback leaves the view as the sole observer.
class PlainEffect : public CPresetSystemEffect {
public:
    PlainEffect() : CPresetSystemEffect(nullptr) {}
    void processReplacing(float**, float**, VstInt32) override {}
};

class RecordingView : public ProgramNameView {
public:
    // emplace_back copies the text, so a record stays valid after the caller's buffer changes.
    void updateProgramName(const char* name) override { shown.emplace_back(name); }
    std::vector<std::string> shown;
};

TEST(ProgramNameView, ShowsHostNamesCutOnlyWhileRegistered) {
    PlainEffect effect;
    RecordingView first;
    RecordingView second;
    effect.setProgramNameView(&first);
    effect.setCurrentProgramName("A name far longer than twenty-four");

    effect.setProgramNameView(&second);
    // The second view has already replaced the first, so a detach that didn't compare pointers
    // would lose "Second".
    effect.detachProgramNameView(&first);  // no longer registered: changes nothing
    effect.setCurrentProgramName("Second");
    effect.detachProgramNameView(&second);
    effect.setCurrentProgramName("Nobody sees this");

    EXPECT_EQ(first.shown, std::vector<std::string>{"A name far longer than t"});
    EXPECT_EQ(second.shown, std::vector<std::string>{"Second"});
    // Room for 24 characters and the terminator; the name is stored even when no view shows it.
    char name[25];
    effect.getProgramName(name);
    EXPECT_STREQ(name, "Nobody sees this");
}

}  // namespace
