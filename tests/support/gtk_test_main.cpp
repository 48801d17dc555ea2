// Test main for tests with real widgets: GTK once per process, the web
// sandbox on as in the program, then the tests.
#include <gtest/gtest.h>
#include <gtkmm/main.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "startup/sandbox_probe.hpp"
#include "webkit/webkit_pane.hpp"
#include "support/pinned_environment.hpp"
#include "ui/ui_style.hpp"

#include <X11/Xlib.h>  // last: its macros would clash with the headers above

int main(int argc, char** argv) {
    orvanta::test::pin_locale_and_time_zone();
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();  // test discovery needs no display
    // Lets gtk_test_widget_* synthesize input under Xvfb.
    setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);
    // A display that other tests share resets whenever its last client has
    // gone, and turns away who comes meanwhile: wait until it answers, and
    // hold it until GTK has its own connection.
    Display* held = nullptr;
    if (std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!(held = XOpenDisplay(nullptr)) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Gtk::Main kit(argc, argv);
    if (held) XCloseDisplay(held);
    orvanta::install_ui_style();
    // As the program does: the sandbox wherever one can start, never an abort.
    orvanta::SandboxProbe sandbox;
    if (!sandbox.verdict().usable) std::cerr << orvanta::sandbox_off_line(sandbox.verdict()) << "\n";
    orvanta::configure_web_engine(sandbox.verdict().usable);  // no folders: the engine keeps nothing on disk
    return RUN_ALL_TESTS();
}
