#pragma once
// Where this process finds its buses, read the way GLib, GTK's accessibility
// bridge and the web engine read them: the environment, the X display's root
// window, the session bus.
#include <optional>
#include <string>
#include <vector>

#include "startup/bus_addresses.hpp"

namespace orvanta {

// The X display GTK will use, opened before GTK starts to read its
// AT_SPI_BUS. Keep it until GTK has its own connection: an X server left
// with no client (Xvfb) resets, and GTK could meet it halfway.
class DisplayPeek {
public:
    DisplayPeek();  // nothing is opened where GTK will not use X
    ~DisplayPeek();
    DisplayPeek(const DisplayPeek&) = delete;
    DisplayPeek& operator=(const DisplayPeek&) = delete;
    const std::optional<std::string>& accessibility_bus() const { return accessibility_bus_; }

private:
    void* display_ = nullptr;  // Display*, kept out of this header with Xlib's macros
    std::optional<std::string> accessibility_bus_;
};

// The environment's addresses and the display's.
BusFacts current_bus_facts(const DisplayPeek& display);

// The session bus's answer to org.a11y.Bus.GetAddress (GTK's bridge would
// ask the same at start), or nothing.
std::optional<std::string> accessibility_bus_from_session();

// Into this process's environment, which the engine's processes inherit.
void apply_environment(const std::vector<EnvSetting>& settings);

}  // namespace orvanta
