// quorval-snapshot OUT.png [name=value ...]
// Renders the editor panel with its switch, knobs and meter at the given
// values into a PNG, without a display. Names: process (the switch value,
// 0 Valve, 0.5 Clear, 1 Off), ratio, time, compression, output, meter
// (all 0..1), and about=1 to show the about screen on top.

#include "cabout.h"
#include "canim_knob3.h"
#include "cold_vu_meter2.h"

#include "cbitmap.h"
#include "cframe.h"
#include "chorizontalswitch.h"
#include "headless_host.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace VSTGUI;

namespace {

struct KnobSetup
{
    const char* name;
    long bitmapId;
    CRect rect;
    long frames;
    long tag;
    float defaultValue;
};

const KnobSetup kKnobs[] = {
    {"time", 12173, CRect(28, 143, 142, 257), 21, 4, 0.5f},
    {"compression", 12171, CRect(143, 143, 257, 257), 41, 5, 0.5f},
    {"output", 12177, CRect(258, 143, 372, 257), 61, 6, 0.0f},
    {"ratio", 12181, CRect(50, 50, 120, 120), 7, 2, 0.5f},
};

int usage()
{
    std::fprintf(stderr,
                 "usage: quorval-snapshot OUT.png [process=V] [ratio=V] [time=V] [compression=V] [output=V] "
                 "[meter=V] [about=1]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    std::map<std::string, float> values = {{"process", 0.0f}, {"ratio", 0.5f}, {"time", 0.5f}, {"compression", 0.5f},
                                           {"output", 0.0f},  {"meter", 0.0f}, {"about", 0.0f}};
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos || !values.count(arg.substr(0, eq)))
            return usage();
        char* end = nullptr;
        const float v = std::strtof(arg.c_str() + eq + 1, &end);
        if (end == arg.c_str() + eq + 1 || *end != '\0')
            return usage();
        values[arg.substr(0, eq)] = v;
    }

    HeadlessHost host;
    CFrame frame(CRect(0, 0, 400, 309), host.window(), nullptr);
    CBitmap* panel = new CBitmap(12128);
    if (!panel->isLoaded()) {
        std::fprintf(stderr, "quorval-snapshot: panel bitmap missing\n");
        return 1;
    }
    frame.setBackground(panel);
    panel->forget();

    CBitmap* face = new CBitmap(12151);
    CBitmap* lower = new CBitmap(12152);
    auto* meter = new COldVuMeter2(CRect(150, 66, 250, 109), nullptr, 14, face, lower, CPoint(143, 110),
                                   CPoint(200, 155), 3.0f, 86.0f);
    face->forget();
    lower->forget();
    meter->setValue(values["meter"]);
    frame.addView(meter);

    CBitmap* switchStrip = new CBitmap(12129);
    auto* process = new CHorizontalSwitch(CRect(262, 46, 368, 124), nullptr, 0, 3, switchStrip->getHeight() / 3, 3,
                                          switchStrip, CPoint());
    switchStrip->forget();
    process->setValue(values["process"]);
    frame.addView(process);

    for (const KnobSetup& k : kKnobs) {
        CBitmap* strip = new CBitmap(k.bitmapId);
        auto* knob = new CAnimKnob3(k.rect, nullptr, k.tag, strip, k.frames, strip->getHeight() / k.frames);
        strip->forget();
        knob->setDefaultValue(k.defaultValue);
        knob->setValue(values[k.name]);
        frame.addView(knob);
    }

    CBitmap* aboutScreen = new CBitmap(12200);
    auto* about = new CAbout(CRect(96, 22, 304, 46), nullptr, 13, aboutScreen, CRect(0, 0, 400, 276), CPoint());
    aboutScreen->forget();
    frame.addView(about);
    if (values["about"] != 0.0f)
        host.click(CPoint(200, 34));

    if (!host.writePng(argv[1])) {
        std::fprintf(stderr, "quorval-snapshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
