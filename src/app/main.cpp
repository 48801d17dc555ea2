// Orvanta: a tabbed browser for comparing gold sellers' prices, with a trade
// list and a wish list kept beside the program or in the user's data folder.
#include <fcntl.h>
#include <gdk/gdk.h>
#include <giomm/application.h>
#include <giomm/init.h>
#include <glib-unix.h>
#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/main.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/main_window.hpp"
#include "app/program_paths.hpp"
#include "browse/bus_addresses.hpp"
#include "browse/bus_lookup.hpp"
#include "browse/pane_module.hpp"
#include "browse/sandbox_probe.hpp"
#include "browse/seller_sites.hpp"
#include "browse/web_process_model.hpp"
#include "lists/list_file.hpp"
#include "site_config.hpp"
#include "ui/ui_style.hpp"

namespace {

// How the panes' pages are spread over web processes (ORVANTA_WEB_PROCESSES).
constexpr auto web_process_model = orvanta::site_config::web_processes == 1   ? orvanta::WebProcessModel::all_share
                                   : orvanta::site_config::web_processes == 2 ? orvanta::WebProcessModel::shops_share
                                                                              : orvanta::WebProcessModel::one_per_pane;
static_assert(orvanta::site_config::web_processes == 1 || orvanta::site_config::web_processes == 2 ||
              orvanta::site_config::web_processes == 5);

// One running program per list folder: two would overwrite each other's saved
// lists. Held for the whole run; the kernel drops it when the process ends.
enum class FolderLock {
    held,
    taken,    // another program runs with these lists
    no_lock,  // a folder nobody can write to holds no saves to protect
};
FolderLock lock_list_folder(const std::filesystem::path& folder) {
    const int fd = ::open((folder / ".orvanta.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return FolderLock::no_lock;
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? FolderLock::held : FolderLock::taken;
}

// A launch that shows no window of its own ends the desktop's launch feedback.
void end_launch_feedback(int& argc, char**& argv) {
    if (gdk_init_check(&argc, &argv)) gdk_notify_startup_complete();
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
    // The desktop finds the window's menu entry and icon by this name.
    g_set_prgname(orvanta::app_id.data());
    Gio::init();

    const auto paths = orvanta::choose_program_paths(orvanta::this_program_facts(orvanta::webkit_module_name),
                                                     orvanta::built_install_layout(), orvanta::webkit_module_name);
    if (paths.place == orvanta::ListPlace::user_data) {
        if (paths.list_folder.empty()) {
            std::cerr << "orvanta: no home folder to keep the lists in (neither HOME nor XDG_DATA_HOME names one)\n";
            return 1;
        }
        if (const auto error = orvanta::make_private_folder(paths.list_folder)) {
            std::cerr << "orvanta: " << *error << "\n";
            return 1;
        }
    }

    // One program per list folder. With a live session bus the first launch
    // owns the folder's name on it before anything else, so a later one, even
    // one started at the same instant, finds it there and hands over. The
    // folder's lock keeps the rule where there is no bus; nothing waits for one.
    auto display = std::make_unique<orvanta::DisplayPeek>();
    const auto buses_found = orvanta::current_bus_facts(*display);
    const bool on_bus = buses_found.session && orvanta::dbus_address_is_live(*buses_found.session);
    auto instance = Gio::Application::create(paths.instance_name, Gio::APPLICATION_FLAGS_NONE);
    if (on_bus) {
        try {
            instance->register_application();
        } catch (const Glib::Error&) {
            // the bus went away: the folder lock alone keeps the rule
        }
        if (instance->is_registered() && instance->is_remote()) {
            instance->activate();
            end_launch_feedback(argc, argv);
            return 0;
        }
    }
    // What GTK and the engine are told about the buses, before either starts.
    orvanta::apply_environment(orvanta::choose_buses(buses_found, on_bus, orvanta::dbus_address_is_live,
                                                     orvanta::accessibility_bus_from_session)
                                   .environment());
    const FolderLock lock = lock_list_folder(paths.list_folder);
    if (lock == FolderLock::taken) {
        std::cerr << "orvanta: already running with the lists in " << paths.list_folder.string()
                  << (on_bus ? " (not on this session bus)\n" : " (no session bus to hand over to)\n");
        end_launch_feedback(argc, argv);
        return 0;
    }
    // What saves killed part way left behind; only with the lock held can no
    // other program be writing one of them now.
    if (lock == FolderLock::held) orvanta::remove_abandoned_save_files(paths.list_folder);
    // Tried beside the window's start; the answer is read when the first pane is made.
    orvanta::SandboxProbe sandbox;
    if (const auto line = orvanta::root_line(::geteuid())) std::cerr << *line << "\n";

    Gtk::Main kit(argc, argv);  // the program takes no command line of its own
    display.reset();            // GTK holds its own connection now
    // After GTK's start-up, which would capitalize it.
    gdk_set_program_class(orvanta::app_id.data());

    // The engine's site data stays with the lists, private to the user.
    orvanta::WebEngineFolders engine{paths.engine_data, paths.engine_cache};
    for (const auto& folder : {engine.data, engine.cache}) {
        if (const auto error = orvanta::make_private_folder(folder)) {
            std::cerr << "orvanta: " << *error << "; web sites' data is kept only until the program ends\n";
            engine = {};
            break;
        }
    }

    orvanta::install_ui_style();

    orvanta::MainWindowSetup setup;
    setup.app_path = paths.help_file.parent_path();
    setup.list_folder = paths.list_folder;
    setup.catalogue = orvanta::shipped_catalogue();
    auto make_webkit_pane = orvanta::webkit_pane_factory(paths.module_file, engine, [&sandbox] {
        const auto& verdict = sandbox.verdict();
        if (!verdict.usable) std::cerr << orvanta::sandbox_off_line(verdict) << "\n";
        return verdict.usable;
    });
    // Panes are made once each, in order, and live as long as the window:
    // a later pane can join the web process of an earlier one.
    setup.make_pane = [make_webkit_pane,
                       made = std::array<orvanta::PaneWidget*, orvanta::pane_count>{}](int k) mutable {
        const auto partner = orvanta::web_process_partner(k, web_process_model);
        auto pane = make_webkit_pane(partner ? made.at(*partner) : nullptr);
        made.at(k) = pane.get();
        return pane;
    };
    setup.make_help_pane = [make_webkit_pane] { return make_webkit_pane(nullptr); };
    setup.add_toplevel = [](Gtk::Window& w) { w.signal_hide().connect(&quit_when_no_window_is_left); };
    setup.quit = [] { Gtk::Main::quit(); };
    orvanta::Form1 form1(std::move(setup));
    form1.signal_hide().connect(&quit_when_no_window_is_left);
    instance->signal_activate().connect([&form1] { form1.present(); });

    form1.show();
    // Ended from outside (SIGTERM, Ctrl+C, the terminal gone): leave as File,
    // Close does, so that the panes end their web processes on the way out.
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        g_unix_signal_add(
            sig,
            [](gpointer) -> gboolean {
                Gtk::Main::quit();
                return G_SOURCE_CONTINUE;
            },
            nullptr);
    Gtk::Main::run();
    return 0;
}
