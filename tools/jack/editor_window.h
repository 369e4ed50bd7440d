// The plug-in's own editor in a top-level X11 window of quorval-jack: the
// window is the editor's parent, its size follows the editor's (the size
// menu asks through audioMasterSizeWindow), and closing it asks the program
// to end.
#pragma once

#include "tools/host/plugin_instance.h"

#include <memory>
#include <optional>
#include <string>

class EditorWindow final : public HostCallExtension {
public:
    // Throws std::runtime_error when there is no display or the editor does
    // not open.
    EditorWindow(PluginInstance& plugin, const std::string& title);
    ~EditorWindow() override;

    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // Handles the window's events and lets the editor redraw; answers false
    // once the user closed the window.
    bool idle();
    void setTitle(const std::string& title);

    std::optional<VstIntPtr> answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

private:
    struct Display;
    PluginInstance& plugin;
    std::unique_ptr<Display> x;
    bool open = false;
    bool closeRequested = false;
};
