// quorval-render: renders audio files through a VST 2.4 plug-in file.
#include "tools/render/render_command.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return runRenderCommand(arguments, QUORVAL_DEFAULT_PLUGIN);
}
