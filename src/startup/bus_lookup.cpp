/*
 * Collects the bus addresses from the running process and writes the chosen settings back into its
 * environment. DisplayPeek reads the root window's property, and current_bus_facts joins it with
 * the two variables. accessibility_bus_from_session can serve as the question choose_buses asks
 * last. apply_environment has to come after current_bus_facts, because it can overwrite the
 * variables that one reads.
 */
#include "startup/bus_lookup.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gio/gio.h>
#include <stdlib.h>

#include <cstring>

namespace orvanta {

namespace {

// A variable that is set but empty comes back as an empty string, not as nothing; choose_buses
// skips both.
std::optional<std::string> env(const char* name) {
    const char* v = ::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// GDK takes Wayland first when there is one; only on X does the root window count.
bool gdk_will_use_x11() {
    const char* display = ::getenv("DISPLAY");
    if (!display || !*display) return false;
    // Once set, GDK_BACKEND decides alone by its first entry: "x11,wayland" means X, "wayland,x11"
    // does not.
    if (const char* backend = ::getenv("GDK_BACKEND")) return std::strncmp(backend, "x11", 3) == 0;
    const char* wayland = ::getenv("WAYLAND_DISPLAY");
    return !wayland || !*wayland;
}

std::optional<std::string> accessibility_bus_of(Display* dpy) {
    // An atom nobody made means no property: ask without making it.
    const Atom atom = XInternAtom(dpy, "AT_SPI_BUS", True);
    if (atom == None) return std::nullopt;
    std::optional<std::string> address;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is in 4-byte units, so at most 8192 bytes are read. A missing property also
    // returns Success, with type None, hence the checks on type and format.
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), atom, 0, 2048, False, XA_STRING, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_STRING && format == 8)
        address = std::string(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return address;
}

}  // namespace

DisplayPeek::DisplayPeek() {
    if (!gdk_will_use_x11()) return;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return;
    // Kept even when the property is missing, so the connection stays open until the destructor.
    display_ = dpy;
    accessibility_bus_ = accessibility_bus_of(dpy);
}

DisplayPeek::~DisplayPeek() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

BusFacts current_bus_facts(const DisplayPeek& display) {
    return {env("DBUS_SESSION_BUS_ADDRESS"), env("AT_SPI_BUS_ADDRESS"), display.accessibility_bus()};
}

std::optional<std::string> accessibility_bus_from_session() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return std::nullopt;
    }
    // The bus may start the accessibility bus for this call; that is the wait
    // GTK's bridge has at every start.
    GVariant* reply =
        g_dbus_connection_call_sync(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                                    G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    g_object_unref(bus);
    if (!reply) {
        g_clear_error(&error);
        return std::nullopt;
    }
    const gchar* address = nullptr;
    g_variant_get(reply, "(&s)", &address);
    // "&s" only lends a pointer into reply, so the text is copied before reply is released.
    std::optional<std::string> out(address);
    g_variant_unref(reply);
    return out;
}

void apply_environment(const std::vector<EnvSetting>& settings) {
    for (const auto& s : settings) ::setenv(s.name.c_str(), s.value.c_str(), s.replace ? 1 : 0);
}

}  // namespace orvanta
