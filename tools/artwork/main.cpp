// quorval-artwork OUTPUT_DIR
// Paints every bitmap resource of the editor at each of its sizes from the
// same drawing: the 100 % pictures as OUTPUT_DIR/<id>.bmp, the others as
// OUTPUT_DIR/<percent>/<id>.bmp (made when missing).

#include "tools/artwork/about_painter.h"
#include "tools/artwork/bmp_image.h"
#include "tools/artwork/panel_geometry.h"
#include "tools/artwork/panel_scene.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace artwork;

namespace {

// Set by Painter::write and read at the end of main, so one unwritable file does not stop the
// others but still changes the exit code.
bool failed = false;

// Writes the full set of pictures for one size. The folder must exist before write is called, as
// nothing in here creates it.
class Painter {
public:
    Painter(const std::string& folder, int percent) : folder(folder), scene(percent) {}

    void write(int id, const BmpImage& image) const {
        const std::string path = folder + "/" + std::to_string(id) + ".bmp";
        if (!image.save(path)) {
            std::fprintf(stderr, "quorval-artwork: cannot write %s\n", path.c_str());
            failed = true;
        }
    }

    void crop(int id, const Rect& r) const {
        // The edges are mapped to window pixels and the size is taken from their difference, so
        // the picture has exactly the pixels the rectangle covers.
        const Rect w = toWindow(r, scene.percent());
        cairo_surface_t* panel = scene.render(SceneState{});
        BmpImage image(w.width(), w.height());
        image.copyFrom(panel, w.left, w.top, 0, 0, w.width(), w.height());
        // Each rendered surface belongs to the caller and is released once its pixels are copied.
        cairo_surface_destroy(panel);
        write(id, image);
    }

    // Frame i of a strip is the scene with only that one control changed, cut out at the control.
    template <typename SetFrame>
    void strip(int id, const Rect& r, int frames, SetFrame setFrame) const {
        const Rect w = toWindow(r, scene.percent());
        BmpImage image(w.width(), w.height() * frames);
        for (int i = 0; i < frames; ++i) {
            // A fresh state per frame keeps the other controls at their defaults. Frames are
            // stacked downwards: 7 frames of 70 x 70 make a 70 x 490 picture, with frame 2
            // starting at row 140.
            SceneState state;
            setFrame(state, i);
            cairo_surface_t* panel = scene.render(state);
            image.copyFrom(panel, w.left, w.top, 0, i * w.height(), w.width(), w.height());
            cairo_surface_destroy(panel);
        }
        write(id, image);
    }

    void about() const {
        const Rect w = toWindow(kAboutScreen, scene.percent());
        // This screen is not part of the panel scene, so it gets a surface of its own and is
        // copied from that surface's corner.
        cairo_surface_t* surface = createScaledSurface(kAboutScreen, scene.percent());
        cairo_t* cr = createScaledContext(surface, kAboutScreen, scene.percent());
        paintAboutScreen(cr);
        cairo_destroy(cr);
        BmpImage image(w.width(), w.height());
        image.copyFrom(surface, 0, 0, 0, 0, w.width(), w.height());
        cairo_surface_destroy(surface);
        write(12200, image);
    }

    void everything() const {
        crop(12128, kPanel);
        crop(12151, kMeterWindow);
        crop(12152, kLowerPatch);
        strip(12129, kSwitchFrame, 3, [](SceneState& s, int i) { s.switchPosition = i; });
        // The bounds 4 here and 9 below are the lengths of kKnobs and kButtons, and must follow
        // when an entry is added or removed.
        for (int k = 0; k < 4; ++k)
            strip(kKnobs[k].resourceId, kKnobs[k].frame, kKnobs[k].frameCount,
                  [k](SceneState& s, int i) { s.knobFrame[k] = i; });
        for (int b = 0; b < 9; ++b)
            strip(kButtons[b].resourceId, kButtons[b].rect, kButtons[b].frameCount,
                  [b](SceneState& s, int i) { s.buttonFrame[b] = i; });
        about();
    }

private:
    std::string folder;
    PanelScene scene;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorval-artwork OUTPUT_DIR\n");
        return 2;
    }
    const std::string outputDir = argv[1];
    for (int percent : VSTGUI::kEditorSizes) {
        const std::string folder = percent == 100 ? outputDir : outputDir + "/" + std::to_string(percent);
        std::error_code error;
        // This overload reports through error instead of throwing. If the folder could not be
        // made, the writes into it fail and set failed.
        std::filesystem::create_directories(folder, error);
        // The temporary Painter, and its scene with it, is gone at the end of this statement,
        // before the caches are released below.
        Painter(folder, percent).everything();
    }
    // Give cairo's and fontconfig's caches back, so leak checkers see a clean exit.
    cairo_debug_reset_static_data();
    // Must follow cairo's reset, since cairo's font caches hold fontconfig objects until then.
    FcFini();
    return failed ? 1 : 0;
}
