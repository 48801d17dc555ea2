#pragma once
// The D-Bus addresses the program and its web engine start with. A bus that
// is not there is never looked for: the libraries would autolaunch one (with
// dbus-launch, seconds each time, and a daemon left behind), and the engine's
// sandbox aborts the whole program on an address whose socket folder is gone.
// Plain C++: the lookups come in as values and functions.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// What GLib and libdbus take as "there is no bus": a connection to it fails
// at once, where an unset DBUS_SESSION_BUS_ADDRESS makes them run dbus-launch.
inline constexpr std::string_view no_bus_address = "disabled:";

// True when one of the addresses in a D-Bus address list names a socket that
// takes a connection now: unix:path=, unix:abstract=, or tcp: on a host by
// number. Every other transport (autolaunch:, disabled:, unixexec:…) is no bus.
bool dbus_address_is_live(std::string_view address);

// Where the libraries look for the two buses, as the program found them.
struct BusFacts {
    std::optional<std::string> session;       // DBUS_SESSION_BUS_ADDRESS
    std::optional<std::string> a11y_env;      // AT_SPI_BUS_ADDRESS
    std::optional<std::string> a11y_display;  // AT_SPI_BUS on the X display's root window
};

struct EnvSetting {
    std::string name;
    std::string value;
    bool replace = true;  // false: a value the user set stays
};

struct BusChoice {
    bool session_bus = false;             // live: the program joins it
    std::optional<std::string> a11y_bus;  // a live accessibility bus, if any
    // Set before GTK and the engine start, so that every library and process
    // sees the same choice.
    std::vector<EnvSetting> environment() const;
};

using LiveTest = std::function<bool(std::string_view address)>;
using AskSessionBus = std::function<std::optional<std::string>()>;

// The accessibility bus is the first live one of: AT_SPI_BUS_ADDRESS, the
// display's AT_SPI_BUS, the session bus's answer (asked only when the session
// bus is live and the first two name no live bus).
BusChoice choose_buses(const BusFacts& facts, bool session_live, const LiveTest& live,
                       const AskSessionBus& ask_accessibility_bus);

}  // namespace orvanta
