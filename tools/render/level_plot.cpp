#include "tools/render/level_plot.h"

#include "tools/host/host_error.h"
#include "tools/render/temporary_output_file.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {
constexpr int kWidth = 1400;
constexpr int kHeight = 860;
constexpr double kLeft = 96.0;
constexpr double kRight = kWidth - 36.0;
constexpr double kLevelTop = 118.0;
constexpr double kLevelBottom = 520.0;
constexpr double kGainTop = 580.0;
constexpr double kGainBottom = 790.0;
// Below this input level the gain between input and output means nothing.
constexpr double kQuietestInputDb = -70.0;

struct Colour {
    double red, green, blue;
};
constexpr Colour kBackground{0.985, 0.985, 0.975};
constexpr Colour kPanel{1.0, 1.0, 1.0};
constexpr Colour kGrid{0.86, 0.86, 0.84};
constexpr Colour kAxisText{0.25, 0.25, 0.25};
constexpr Colour kInput{0.24, 0.47, 0.78};
constexpr Colour kOutput{0.93, 0.45, 0.10};
constexpr Colour kGain{0.80, 0.16, 0.20};

struct Panel {
    double top, bottom;
    double low, high;  // value range, bottom to top

    // Values outside the range are pinned to the panel's edge, and low must differ from high.
    // Pixels count downwards, hence the subtraction from bottom: with a range of -72 to 0 in the
    // level panel, -36 lands halfway, at 319.
    double y(double value) const {
        return bottom - (std::clamp(value, low, high) - low) / (high - low) * (bottom - top);
    }
};

struct TimeAxis {
    double duration;
    // The duration must be above zero. Half of it lands at 730, midway between 96 and 1364.
    double x(double seconds) const { return kLeft + seconds / duration * (kRight - kLeft); }
};

// 1, 2 or 5 times a power of ten, giving about `count` steps over `range`.
double niceStep(double range, int count) {
    // The range must be above zero for the logarithm. A range of 42 in 10 steps gives 4.2 with a
    // power of 1, so the step is 5. A range of 75 gives 7.5, beyond all three factors, so the step
    // is the next power, 10.
    const double rough = range / count;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (rough <= factor * power) {
            return factor * power;
        }
    }
    return 10.0 * power;
}

void setColour(cairo_t* cr, Colour colour, double alpha = 1.0) {
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, alpha);
}

void text(cairo_t* cr, const std::string& words, double x, double y, double size, double alignX, bool bold = false) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, words.c_str(), &extents);
    // x is the left end of the words for an alignX of 0, their middle for 0.5 and their right end
    // for 1; y is the baseline.
    cairo_move_to(cr, x - alignX * extents.x_advance, y);
    cairo_show_text(cr, words.c_str());
}

std::string format(double value, const char* pattern) {
    // The pattern must take exactly one double; a text beyond 31 characters is cut.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

void drawPanelFrame(cairo_t* cr, const Panel& panel, const TimeAxis& time, double valueStep,
                    const std::string& unitLabel) {
    setColour(cr, kPanel);
    cairo_rectangle(cr, kLeft, panel.top, kRight - kLeft, panel.bottom - panel.top);
    cairo_fill(cr);

    cairo_set_line_width(cr, 1.0);
    // Starts at the first multiple of the step inside the panel: from -21 with a step of 5 that is
    // -20. The small allowance keeps rounding in the repeated addition from losing a line at the
    // very top.
    for (double value = std::ceil(panel.low / valueStep) * valueStep; value <= panel.high + 1e-9; value += valueStep) {
        // The half pixel centres a line of width 1 on one pixel row; on a whole number it would
        // smear across two.
        const double y = std::round(panel.y(value)) + 0.5;
        setColour(cr, kGrid);
        cairo_move_to(cr, kLeft, y);
        cairo_line_to(cr, kRight, y);
        cairo_stroke(cr);
        setColour(cr, kAxisText);
        // Zero is written out separately, as the pattern would give it a sign.
        text(cr, std::fabs(value) < 1e-9 ? "0" : format(value, "%+.0f"), kLeft - 10.0, y + 5.0, 14.0, 1.0);
    }
    // Must stay the same step as in drawTimeLabels, or the labels no longer stand under the grid
    // lines.
    const double timeStep = niceStep(time.duration, 10);
    for (double seconds = 0.0; seconds <= time.duration + 1e-9; seconds += timeStep) {
        const double x = std::round(time.x(seconds)) + 0.5;
        setColour(cr, kGrid);
        cairo_move_to(cr, x, panel.top);
        cairo_line_to(cr, x, panel.bottom);
        cairo_stroke(cr);
    }
    setColour(cr, kAxisText);
    cairo_rectangle(cr, kLeft + 0.5, panel.top + 0.5, kRight - kLeft - 1.0, panel.bottom - panel.top - 1.0);
    cairo_stroke(cr);

    // The quarter turn makes the label read upwards. Save and restore keep the moved origin from
    // affecting later drawing.
    cairo_save(cr);
    cairo_translate(cr, 26.0, 0.5 * (panel.top + panel.bottom));
    cairo_rotate(cr, -M_PI / 2.0);
    text(cr, unitLabel, 0.0, 0.0, 15.0, 0.5);
    cairo_restore(cr);
}

void drawTimeLabels(cairo_t* cr, const TimeAxis& time, double y) {
    const double step = niceStep(time.duration, 10);
    // Decimals follow the step: 5 needs none, 0.5 one and 0.05 two.
    const char* pattern = step >= 1.0 ? "%.0f" : (step >= 0.1 ? "%.1f" : "%.2f");
    setColour(cr, kAxisText);
    for (double seconds = 0.0; seconds <= time.duration + 1e-9; seconds += step) {
        text(cr, format(seconds, pattern), time.x(seconds), y, 14.0, 0.5);
    }
    text(cr, "time (s)", 0.5 * (kLeft + kRight), y + 26.0, 15.0, 0.5);
}

// A line through the values, broken where there is no value.
void traceLine(cairo_t* cr, const std::vector<LevelPoint>& points, const TimeAxis& time, const Panel& panel,
               double (*value)(const LevelPoint&)) {
    // Only builds the path; the caller strokes it. After a gap the next point starts a new piece
    // instead of being joined across it.
    bool drawing = false;
    for (const LevelPoint& point : points) {
        const double v = value(point);
        if (std::isnan(v)) {
            drawing = false;
            continue;
        }
        const double x = time.x(point.seconds);
        const double y = panel.y(v);
        if (drawing) {
            cairo_line_to(cr, x, y);
        } else {
            cairo_move_to(cr, x, y);
            drawing = true;
        }
    }
}

// Filled between the values and `base`, in runs without gaps.
void fillArea(cairo_t* cr, const std::vector<LevelPoint>& points, const TimeAxis& time, const Panel& panel,
              double (*value)(const LevelPoint&), double base) {
    bool inRun = false;
    double runStartX = 0.0;
    double lastX = 0.0;
    // Takes the run down to the base line and back to its start. Without this at each gap, the
    // area would span the gap too.
    const auto closeRun = [&] {
        if (inRun) {
            cairo_line_to(cr, lastX, panel.y(base));
            cairo_line_to(cr, runStartX, panel.y(base));
            cairo_close_path(cr);
            inRun = false;
        }
    };
    for (const LevelPoint& point : points) {
        const double v = value(point);
        if (std::isnan(v)) {
            closeRun();
            continue;
        }
        lastX = time.x(point.seconds);
        if (!inRun) {
            inRun = true;
            runStartX = lastX;
            cairo_move_to(cr, lastX, panel.y(v));
        } else {
            cairo_line_to(cr, lastX, panel.y(v));
        }
    }
    // The last run has no NaN after it to close it. One fill then paints all the runs together.
    closeRun();
    cairo_fill(cr);
}

double inputLevel(const LevelPoint& point) { return point.inputDb; }
double outputLevel(const LevelPoint& point) { return point.outputDb; }
// An input of -20 with an output of -24 gives -4. A NaN input also fails the comparison and so
// leaves a gap.
double gain(const LevelPoint& point) { return point.inputDb > kQuietestInputDb ? point.outputDb - point.inputDb : NAN; }

void legendEntry(cairo_t* cr, double x, double y, Colour colour, const std::string& label) {
    setColour(cr, colour);
    cairo_set_line_width(cr, 3.0);
    cairo_move_to(cr, x, y - 5.0);
    cairo_line_to(cr, x + 26.0, y - 5.0);
    cairo_stroke(cr);
    setColour(cr, kAxisText);
    text(cr, label, x + 34.0, y, 14.0, 0.0);
}

void legendBox(cairo_t* cr, double right, double top, int rows, double width) {
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.9);
    cairo_rectangle(cr, right - width, top, width, 12.0 + 22.0 * rows);
    // The path is kept after filling so that the same rectangle can be outlined.
    cairo_fill_preserve(cr);
    setColour(cr, kGrid);
    cairo_stroke(cr);
}

cairo_status_t writeToDescriptor(void* closure, const unsigned char* data, unsigned int length) {
    const int descriptor = *static_cast<int*>(closure);
    while (length > 0) {
        // A write may take only part of the data, so the loop goes on from where it stopped.
        const ssize_t written = ::write(descriptor, data, length);
        if (written <= 0) {
            return CAIRO_STATUS_WRITE_ERROR;
        }
        data += written;
        length -= static_cast<unsigned int>(written);
    }
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

namespace {
void drawAndWrite(const std::vector<LevelPoint>& points, double durationSeconds, const PlotCaption& caption,
                  const std::filesystem::path& pngFile) {
    // Declared before the context, so the context is destroyed first; both are released when an
    // exception leaves the function.
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight), cairo_surface_destroy);
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = context.get();
    // The lower bound of a millisecond keeps the time axis from dividing by zero.
    const TimeAxis time{std::max(durationSeconds, 1e-3)};

    // Level range: whole 6 dB steps around what was heard, at most 72 dB deep.
    double loudest = -60.0;
    double quietest = 0.0;
    double lowestGain = 0.0;
    double highestGain = 0.0;
    for (const LevelPoint& point : points) {
        loudest = std::max({loudest, point.inputDb, point.outputDb});
        // Near-silent passages are kept out of the lower limits, so a pause does not stretch
        // either panel.
        if (point.inputDb > kQuietestInputDb) {
            quietest = std::min(quietest, point.inputDb);
            lowestGain = std::min(lowestGain, gain(point));
            highestGain = std::max(highestGain, gain(point));
        }
    }
    // A loudest value of -3 gives a top of 0, and 2 gives 6; the top is not below 0.
    const double levelHigh = std::max(0.0, std::ceil(loudest / 6.0) * 6.0);
    // A quietest value of -40 rounds down to -42, and the spare step makes it -48. The clamp keeps
    // the panel between 30 and 72 dB deep.
    const double levelLow = std::clamp(std::floor(quietest / 6.0) * 6.0 - 6.0, levelHigh - 72.0, levelHigh - 30.0);
    const Panel levels{kLevelTop, kLevelBottom, levelLow, levelHigh};
    // A lowest gain of -7.4 gives -9. The range covers at least -6 to 3, so the zero line and the
    // base of the filled area lie inside the panel.
    const double gainLow = std::floor(std::min(lowestGain, -6.0) / 3.0) * 3.0;
    const double gainHigh = std::ceil(std::max(highestGain, 3.0) / 3.0) * 3.0;
    const Panel gains{kGainTop, kGainBottom, gainLow, gainHigh};

    setColour(cr, kBackground);
    cairo_paint(cr);
    setColour(cr, {0.1, 0.1, 0.1});
    text(cr, caption.title, kLeft, 42.0, 22.0, 0.0, true);
    setColour(cr, kAxisText);
    text(cr, caption.subtitle, kLeft, 72.0, 15.0, 0.0);

    // Levels.
    drawPanelFrame(cr, levels, time, 6.0, "level (RMS, dBFS)");
    // The clip keeps thick lines and round joins from spilling over the frame; the restore lifts
    // it before the legend.
    cairo_save(cr);
    cairo_rectangle(cr, kLeft, levels.top, kRight - kLeft, levels.bottom - levels.top);
    cairo_clip(cr);
    setColour(cr, kInput, 0.18);
    fillArea(cr, points, time, levels, inputLevel, levels.low);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 1.6);
    setColour(cr, kInput);
    traceLine(cr, points, time, levels, inputLevel);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.0);
    setColour(cr, kOutput);
    traceLine(cr, points, time, levels, outputLevel);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Drawn after the curves, so its nearly opaque box stays readable where they pass beneath.
    legendBox(cr, kRight - 12.0, levels.top + 12.0, 2, 200.0);
    legendEntry(cr, kRight - 200.0, levels.top + 36.0, kInput, "input level");
    legendEntry(cr, kRight - 200.0, levels.top + 58.0, kOutput, "output level");

    // Gain.
    const double gainStep = niceStep(gainHigh - gainLow, 6) < 3.0 ? 3.0 : niceStep(gainHigh - gainLow, 6);
    // The step is at least 3 dB: a range of 9 would get 2 and is raised to 3, while 24 gets 5.
    drawPanelFrame(cr, gains, time, gainStep, "gain (dB)");
    cairo_save(cr);
    cairo_rectangle(cr, kLeft, gains.top, kRight - kLeft, gains.bottom - gains.top);
    cairo_clip(cr);
    setColour(cr, kAxisText, 0.7);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, kLeft, std::round(gains.y(0.0)) + 0.5);
    cairo_line_to(cr, kRight, std::round(gains.y(0.0)) + 0.5);
    cairo_stroke(cr);
    setColour(cr, kGain, 0.2);
    fillArea(cr, points, time, gains, gain, 0.0);
    cairo_set_line_width(cr, 1.8);
    setColour(cr, kGain);
    traceLine(cr, points, time, gains, gain);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The difference holds any make-up gain too, so the legend says so.
    legendBox(cr, kRight - 12.0, gains.top + 12.0, 1, 330.0);
    legendEntry(cr, kRight - 330.0, gains.top + 36.0, kGain, "output − input (make-up gain included)");
    drawTimeLabels(cr, time, kGainBottom + 24.0);

    TemporaryOutputFile file(pngFile);
    // The stream callback receives this variable's address, so it must live until the PNG call
    // returns.
    int descriptor = file.descriptor();
    // A failed write throws before the commit below.
    if (cairo_surface_write_to_png_stream(surface.get(), writeToDescriptor, &descriptor) != CAIRO_STATUS_SUCCESS) {
        throw HostError("cannot write " + quotedPath(pngFile) + ": writing the PNG failed");
    }
    file.commit();
}
}  // namespace

void writeLevelPlot(const std::vector<LevelPoint>& points, double durationSeconds, const PlotCaption& caption,
                    const std::filesystem::path& pngFile) {
    // Declared ahead of the drawing call, so its destructor runs after that call's surface and
    // context are gone, also on an exception. Both releases act on the whole process: no other
    // cairo object may be alive then.
    struct FontCacheRelease {
        // The text drawing leaves font caches behind that leak checkers
        // report; with every surface gone they can be released.
        ~FontCacheRelease() {
            cairo_debug_reset_static_data();
            FcFini();
        }
    } release;
    drawAndWrite(points, durationSeconds, caption, pngFile);
}
