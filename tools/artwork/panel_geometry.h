// Where everything sits on the 400 x 309 editor panel, and how control values
// turn into pointer and needle angles. The editor's layout fixes the rectangles;
// the sweep of the knobs is ours and must match the printed scales.
#pragma once

#include "platform/vstgui/scale_factor.h"

#include <cmath>
#include <numbers>

namespace artwork {

struct Rect {
    int left, top, right, bottom;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr double centerX() const { return left + width() / 2.0; }
    constexpr double centerY() const { return top + height() / 2.0; }
};

inline constexpr int kPanelWidth = 400;
inline constexpr int kPanelHeight = 309;
inline constexpr Rect kPanel{0, 0, kPanelWidth, kPanelHeight};

// The window pixels a panel rectangle covers at a size (as the editor maps them).
constexpr Rect toWindow(const Rect& r, int percent) {
    const VSTGUI::ScaleFactor scale(percent);
    return {scale.toWindow(r.left), scale.toWindow(r.top), scale.toWindow(r.right), scale.toWindow(r.bottom)};
}
inline constexpr int kPresetStripTop = 275;  // the black line above the preset strip

inline constexpr Rect kMeterWindow{150, 66, 250, 109};
inline constexpr Rect kLowerPatch{143, 110, 256, 156};
inline constexpr Rect kSwitchFrame{262, 46, 368, 124};
inline constexpr Rect kAboutScreen{0, 0, 400, 276};

// The meter draws its needle from (200,155); its four one-pixel lines cover the
// pixel columns right of and the rows below the truncated positions, so the
// visible needle runs half a pixel right of and below the pivot's grid point.
inline constexpr double kNeedlePivotX = 200.5;
inline constexpr double kNeedlePivotY = 155.5;

inline double degrees(double d) { return d * std::numbers::pi / 180.0; }

// Needle angle counter-clockwise from +x (screen y down) for a meter value v.
inline double needleAngle(double v) { return degrees(120.0) - degrees(60.0) * v; }

// The meter shows 1 - gain, so a reduction of `db` decibels sits at this value.
inline double meterValueForReduction(double db) { return 1.0 - std::pow(10.0, -db / 20.0); }

// The scale's numerals stand beside their ticks, each in a gap the needle
// never rests in: at rest and at every marked value the needle passes them
// by at least three pixels. The two end numerals stand outside the scale.
struct MeterNumeral {
    const char* text;
    double db;      // the tick it names
    double angle;   // of its centre, in degrees counter-clockwise from +x about the pivot
    double radius;  // of its centre
};

inline constexpr MeterNumeral kMeterNumerals[] = {
    {"0", 0, 125.0, 76.0},   {"-3", 3, 110.0, 80.0},  {"-6", 6, 96.6, 79.0},
    {"-12", 12, 82.6, 80.0}, {"-24", 24, 56.0, 76.0},
};

// Knobs turn 270 degrees, from 7:30 to 4:30 o'clock; angles are clockwise from 12.
inline constexpr double kKnobStartDegrees = -135.0;
inline constexpr double kKnobSweepDegrees = 270.0;

inline double knobAngle(int frame, int frameCount) {
    return degrees(kKnobStartDegrees + kKnobSweepDegrees * frame / (frameCount - 1));
}

enum class KnobKind { Time, Compression, Output, Ratio };

struct KnobPlace {
    KnobKind kind;
    int resourceId;
    Rect frame;
    int frameCount;
    double radius;  // of the knob's skirt
    const char* caption;
};

inline constexpr KnobPlace kKnobs[] = {
    {KnobKind::Time, 12173, {28, 143, 142, 257}, 21, 31.0, "TIME"},
    {KnobKind::Compression, 12171, {143, 143, 257, 257}, 41, 31.0, "COMPRESSION"},
    {KnobKind::Output, 12177, {258, 143, 372, 257}, 61, 31.0, "OUTPUT"},
    {KnobKind::Ratio, 12181, {50, 50, 120, 120}, 7, 19.0, "RATIO"},
};

// Preset strip buttons, all 12 x 14 (the rocker 31 x 14); y relative to the
// editor's bottom edge as the preset bar places them.
enum class ButtonLook { LoadArrow, SaveArrow, Rocker };

struct ButtonPlace {
    int resourceId;
    Rect rect;
    ButtonLook look;
    int frameCount;
};

inline constexpr int H = kPanelHeight;
inline constexpr ButtonPlace kButtons[] = {
    {19997, {269, H - 24, 300, H - 10}, ButtonLook::Rocker, 5},
    {19993, {119, H - 15, 131, H - 1}, ButtonLook::LoadArrow, 4},
    {19994, {55, H - 15, 67, H - 1}, ButtonLook::SaveArrow, 4},
    {19998, {119, H - 31, 131, H - 17}, ButtonLook::LoadArrow, 4},
    {19999, {55, H - 31, 67, H - 17}, ButtonLook::SaveArrow, 4},
    {19991, {327, H - 31, 339, H - 17}, ButtonLook::LoadArrow, 4},
    {19992, {327, H - 15, 339, H - 1}, ButtonLook::LoadArrow, 4},
    {19995, {302, H - 31, 314, H - 17}, ButtonLook::SaveArrow, 4},
    {19996, {302, H - 15, 314, H - 1}, ButtonLook::SaveArrow, 4},
};

inline constexpr Rect kNameBox{138, H - 24, 251, H - 10};
inline constexpr Rect kMenuBox{254, H - 24, 264, H - 10};

}  // namespace artwork
