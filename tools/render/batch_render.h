// Several inputs rendered into one folder under their own names, files
// side by side on `--jobs` threads, each on a fresh plug-in instance. A file
// that fails is reported and the others still render.
#pragma once

#include "tools/render/render_options.h"

// Returns the exit code: 0 when every file rendered, 1 otherwise. Throws
// HostError or UsageError when the batch cannot start at all.
int renderBatch(const RenderOptions& options);
