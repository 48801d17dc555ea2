// Orvanta: a tabbed browser for comparing gold sellers' prices, with a trade
// list and a wish list kept beside the program.
#include <fcntl.h>
#include <gtkmm/application.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <iostream>
#include <memory>

#include "app/main_window.hpp"
#include "app/ui_style.hpp"
#include "browse/seller_sites.hpp"
#include "browse/webkit_pane.hpp"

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
    if (fd < 0) return true;  // a read-only folder cannot be saved into by anyone
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The program takes no command line: a second launch only brings the
    // running window forward (through the session bus, where there is one).
    // One program per folder, as each folder has its own lists.
    const auto folder = program_folder();
    const auto id = "org.example.orvanta.f" + std::to_string(std::hash<std::string>{}(folder.string()) % 1000000007u);
    auto app = Gtk::Application::create(id, Gio::APPLICATION_FLAGS_NONE);
    app->register_application();
    if (app->is_remote()) {
        app->activate();
        return 0;
    }
    if (!lock_program_folder(folder)) {
        std::cerr << "orvanta: already running from " << folder.string() << "\n";
        return 0;
    }
    (void)argc;
    (void)argv;

    orvanta::install_ui_style();
    orvanta::configure_web_engine();

    std::unique_ptr<orvanta::Form1> form1;
    orvanta::MainWindowSetup setup;
    setup.app_path = folder;
    setup.catalogue = orvanta::shipped_catalogue();
    setup.make_pane = [](int) { return std::make_unique<orvanta::WebKitPane>(); };
    setup.make_help_pane = [] { return std::make_unique<orvanta::WebKitPane>(); };
    setup.add_toplevel = [&app](Gtk::Window& w) { app->add_window(w); };
    setup.quit = [&app] { app->quit(); };
    form1 = std::make_unique<orvanta::Form1>(std::move(setup));
    app->signal_activate().connect([&form1] { form1->present(); });
    return app->run(*form1);
}
