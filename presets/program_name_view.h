// Where the program layer shows a program name that reached it from the host
// or a memory slot: the preset bar implements this and registers itself with
// the effect while it exists.
#pragma once

class ProgramNameView {
public:
    // name is at most 24 characters and terminated.
    virtual void updateProgramName(const char* name) = 0;

protected:
    ~ProgramNameView() = default;
};
