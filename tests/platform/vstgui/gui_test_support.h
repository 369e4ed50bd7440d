// Small fixtures for the toolkit tests: a recording host and effect, probe
// views and listeners, and bitmaps made in memory.
#pragma once

#include <utility>
#include <vector>

#include "platform/vst/audioeffectx.h"
#include "platform/vstgui/vstgui.h"

namespace guitest {

using namespace VSTGUI;

// Every host call of the effects made here, in order.
struct HostLog {
    std::vector<std::pair<VstInt32, VstInt32>> calls;  // opcode, index
    static HostLog& instance() {
        static HostLog log;
        return log;
    }
    std::size_t count(VstInt32 opcode) const {
        std::size_t n = 0;
        for (const auto& call : calls) {
            n += call.first == opcode ? 1 : 0;
        }
        return n;
    }
};

inline VstIntPtr recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float) {
    HostLog::instance().calls.emplace_back(opcode, index);
    return opcode == audioMasterVersion ? 2400 : 1;
}

class TestEffect : public AudioEffectX {
public:
    TestEffect() : AudioEffectX(recordingHost, 1, 12) { HostLog::instance().calls.clear(); }
    void processReplacing(float**, float**, VstInt32) override {}
};

// A view that counts draws and clicks and remembers the last click.
class ProbeView : public CView {
public:
    explicit ProbeView(const CRect& rect, CColor fill = kRedCColor) : CView(rect), color(fill) {}
    void draw(CDrawContext* context) override {
        ++draws;
        context->setFillColor(color);
        context->fillRect(size);
        setDirty(false);
    }
    void mouse(CDrawContext*, CPoint& where, long buttons) override {
        ++clicks;
        lastClick = where;
        lastButtons = buttons;
    }
    bool onWheel(CDrawContext*, const CPoint&, float distance) override {
        wheel += distance;
        return true;
    }
    long onKeyDown(VstKeyCode& key) override {
        keys.push_back(key.virt);
        return 1;
    }
    CColor color;
    int draws = 0;
    int clicks = 0;
    CPoint lastClick{-1, -1};
    long lastButtons = 0;
    float wheel = 0.0f;
    std::vector<unsigned char> keys;
};

struct RecordingListener : CControlListener {
    void valueChanged(CDrawContext*, CControl* control) override { values.push_back(control->getValue()); }
    std::vector<float> values;
};

inline CBitmap* solidBitmap(CCoord width, CCoord height, CColor color) {
    return new CBitmap(PixelSurface(width, height, color));
}

// A film strip of `frames` frames, frame i filled with grey level 10 * (i + 1).
inline CBitmap* stripBitmap(CCoord width, CCoord frameHeight, int frames) {
    PixelSurface strip(width, frameHeight * frames);
    for (int i = 0; i < frames; ++i) {
        const auto level = static_cast<unsigned char>(10 * (i + 1));
        strip.fill(CRect(0, i * frameHeight, width, (i + 1) * frameHeight), CColor{level, level, level, 255});
    }
    return new CBitmap(std::move(strip));
}

inline int greyLevel(const PixelSurface& surface, CCoord x, CCoord y) { return surface.color(x, y).red; }

}  // namespace guitest
