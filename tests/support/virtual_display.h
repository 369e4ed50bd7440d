// An X server of the test's own: Xvfb on a display number it picks itself
// (-displayfd), so tests running side by side never share or race for one.
// Ended with the object.
#pragma once

#include <string>
#include <sys/types.h>

class VirtualDisplay {
public:
    // screen: Xvfb's screen geometry, width x height x depth.
    explicit VirtualDisplay(const char* screen = "640x480x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when Xvfb is missing or did not start.
    const std::string& displayName() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
};
