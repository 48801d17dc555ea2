// Orvanta: a tabbed browser for comparing gold sellers' prices, with a trade
// list and a wish list kept beside the program.
#include <fcntl.h>
#include <giomm/application.h>
#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/main.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "app/main_window.hpp"
#include "ui/ui_style.hpp"
#include "browse/seller_sites.hpp"
#include "browse/pane_module.hpp"

namespace {

std::filesystem::path program_folder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

// One running program per folder: two would overwrite each other's saved lists.
// Held for the whole run; the kernel drops it when the process ends.
bool lock_program_folder(const std::filesystem::path& folder) {
    const int fd = ::open((folder / ".orvanta.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return true;  // a folder nobody can write to holds no saves to protect
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// The program ends when the last of its windows has closed.
void quit_when_no_window_is_left() {
    Glib::signal_idle().connect_once([] {
        for (const Gtk::Window* w : Gtk::Window::list_toplevels())
            if (w->get_visible() && w->get_window_type() == Gtk::WINDOW_TOPLEVEL) return;
        Gtk::Main::quit();
    });
}

}  // namespace

int main(int argc, char** argv) {
    // GTK's own drawing needs no OpenGL and the pages are painted without it:
    // skipping the GL probe saves a tenth of a second before the window shows.
    g_setenv("GDK_GL", "disable", FALSE);
    Gtk::Main kit(argc, argv);  // the program takes no command line of its own

    // One program per folder. The first takes the folder's lock; a later one
    // finds it held and asks the first, over the session bus, to bring its
    // window forward. Where there is no bus it says so and ends.
    const auto folder = program_folder();
    const auto id = "org.example.orvanta.f" + std::to_string(std::hash<std::string>{}(folder.string()) % 1000000007u);
    auto instance = Gio::Application::create(id, Gio::APPLICATION_FLAGS_NONE);
    const auto register_instance = [&instance] {
        try {
            instance->register_application();
        } catch (const Glib::Error&) {
            // no session bus: the folder lock alone keeps one program per folder
        }
    };
    if (!lock_program_folder(folder)) {
        register_instance();
        if (instance->is_registered() && instance->is_remote()) {
            instance->activate();
        } else {
            std::cerr << "orvanta: already running from " << folder.string() << "\n";
        }
        return 0;
    }

    orvanta::install_ui_style();

    orvanta::MainWindowSetup setup;
    setup.app_path = folder;
    setup.catalogue = orvanta::shipped_catalogue();
    auto make_webkit_pane = orvanta::webkit_pane_factory(folder);
    setup.make_pane = [make_webkit_pane](int) { return make_webkit_pane(); };
    setup.make_help_pane = make_webkit_pane;
    setup.add_toplevel = [](Gtk::Window& w) { w.signal_hide().connect(&quit_when_no_window_is_left); };
    setup.quit = [] { Gtk::Main::quit(); };
    orvanta::Form1 form1(std::move(setup));
    form1.signal_hide().connect(&quit_when_no_window_is_left);
    instance->signal_activate().connect([&form1] { form1.present(); });

    form1.show();
    // Answering later launches can wait until the window is up.
    Glib::signal_idle().connect_once(register_instance);
    Gtk::Main::run();
    return 0;
}
