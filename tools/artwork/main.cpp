// quorval-artwork OUTPUT_DIR
// Paints every bitmap resource of the editor and writes them as OUTPUT_DIR/<id>.bmp.

#include "about_painter.h"
#include "bmp_image.h"
#include "panel_geometry.h"
#include "panel_scene.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>

using namespace artwork;

namespace {

std::string outputDir;
bool failed = false;

void write(int id, const BmpImage& image)
{
    const std::string path = outputDir + "/" + std::to_string(id) + ".bmp";
    if (!image.save(path)) {
        std::fprintf(stderr, "quorval-artwork: cannot write %s\n", path.c_str());
        failed = true;
    }
}

void crop(const PanelScene& scene, int id, const Rect& r)
{
    cairo_surface_t* panel = scene.render(SceneState{});
    BmpImage image(r.width(), r.height());
    image.copyFrom(panel, r.left, r.top, 0, 0, r.width(), r.height());
    cairo_surface_destroy(panel);
    write(id, image);
}

// Frame i of a strip is the scene with only that one control changed, cut out at the control.
template <typename SetFrame>
void strip(const PanelScene& scene, int id, const Rect& r, int frames, SetFrame setFrame)
{
    BmpImage image(r.width(), r.height() * frames);
    for (int i = 0; i < frames; ++i) {
        SceneState state;
        setFrame(state, i);
        cairo_surface_t* panel = scene.render(state);
        image.copyFrom(panel, r.left, r.top, 0, i * r.height(), r.width(), r.height());
        cairo_surface_destroy(panel);
    }
    write(id, image);
}

} // namespace

void paintEverything();

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorval-artwork OUTPUT_DIR\n");
        return 2;
    }
    outputDir = argv[1];
    paintEverything();
    // Give cairo's and fontconfig's caches back, so leak checkers see a clean exit.
    cairo_debug_reset_static_data();
    FcFini();
    return failed ? 1 : 0;
}

void paintEverything()
{
    const PanelScene scene;

    crop(scene, 12128, Rect{0, 0, kPanelWidth, kPanelHeight});
    crop(scene, 12151, kMeterWindow);
    crop(scene, 12152, kLowerPatch);
    strip(scene, 12129, kSwitchFrame, 3, [](SceneState& s, int i) { s.switchPosition = i; });
    for (int k = 0; k < 4; ++k)
        strip(scene, kKnobs[k].resourceId, kKnobs[k].frame, kKnobs[k].frameCount,
              [k](SceneState& s, int i) { s.knobFrame[k] = i; });
    for (int b = 0; b < 9; ++b)
        strip(scene, kButtons[b].resourceId, kButtons[b].rect, kButtons[b].frameCount,
              [b](SceneState& s, int i) { s.buttonFrame[b] = i; });

    cairo_surface_t* about = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kAboutScreen.width(), kAboutScreen.height());
    cairo_t* cr = cairo_create(about);
    paintAboutScreen(cr);
    cairo_destroy(cr);
    BmpImage aboutImage(kAboutScreen.width(), kAboutScreen.height());
    aboutImage.copyFrom(about, 0, 0, 0, 0, kAboutScreen.width(), kAboutScreen.height());
    cairo_surface_destroy(about);
    write(12200, aboutImage);
}
