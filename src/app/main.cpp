// Orvanta: a tabbed browser for comparing gold sellers' prices, with a trade
// list and a wish list kept beside the program or in the user's data folder.
#include <gdk/gdk.h>
#include <giomm/application.h>
#include <giomm/init.h>
#include <giomm/notification.h>
#include <giomm/simpleaction.h>
#include <glib-unix.h>
#include <glib.h>
#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/main_window.hpp"
#include "app/session_end.hpp"
#include "browse/pane_module.hpp"
#include "browse/seller_sites.hpp"
#include "browse/web_process_model.hpp"
#include "lists/closing.hpp"
#include "lists/list_file.hpp"
#include "prices/recent_texts.hpp"
#include "prices/watch_file.hpp"
#include "startup/bus_lookup.hpp"
#include "startup/command_line.hpp"
#include "startup/folder_lock.hpp"
#include "startup/program_paths.hpp"
#include "startup/sandbox_leftovers.hpp"
#include "startup/sandbox_probe.hpp"
#include "startup/start_plan.hpp"
#include "ui/ui_style.hpp"

namespace {

// How the panes' pages are spread over web processes: the build setting ORVANTA_WEB_PROCESSES.
static_assert(ORVANTA_WEB_PROCESSES == 1 || ORVANTA_WEB_PROCESSES == 2 || ORVANTA_WEB_PROCESSES == 5);
constexpr auto web_process_model = ORVANTA_WEB_PROCESSES == 1   ? orvanta::WebProcessModel::all_share
                                   : ORVANTA_WEB_PROCESSES == 2 ? orvanta::WebProcessModel::shops_share
                                                                : orvanta::WebProcessModel::one_per_pane;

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

// Answers every open dialog. A message box run with a loop of its own
// (Gtk::Dialog::run: the list-full box, the SAVE failure box, the print
// dialog) holds the program's loop until its own ends; an answer ends it.
void answer_open_dialogs() {
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) g_object_ref(w->data);
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_DIALOG(w->data)) gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_DELETE_EVENT);
    g_list_free_full(windows, g_object_unref);
}

gboolean end_from_outside(gpointer) {
    Gtk::Main::quit();
    answer_open_dialogs();
    // A box that the code after the first one opens is answered as well. A
    // loop that no answer ends (a print job being spooled) does not keep the
    // program: it ends anyway after a few seconds.
    const auto since = std::chrono::steady_clock::now();
    Glib::signal_timeout().connect(
        [since] {
            answer_open_dialogs();
            if (std::chrono::steady_clock::now() - since > std::chrono::seconds(5)) std::_Exit(0);
            return true;
        },
        50);
    return G_SOURCE_CONTINUE;
}

// Another program owns this folder's name on the session bus: it is told to
// show its window, and this launch ends.
bool hand_over(const Glib::RefPtr<Gio::Application>& instance) {
    try {
        instance->register_application();
    } catch (const Glib::Error&) {
        return false;  // the bus went away: the folder lock alone keeps the rule
    }
    if (!instance->is_registered() || !instance->is_remote()) return false;
    instance->activate();
    return true;
}

// The engine's site data stays with the lists, private to the user.
orvanta::WebEngineFolders engine_folders(const orvanta::ProgramPaths& paths) {
    for (const auto& folder : {paths.engine_data, paths.engine_cache}) {
        const auto made = orvanta::make_folder_below(paths.list_folder, folder);
        if (made.outcome != orvanta::MadeFolder::ready) {
            std::cerr << "orvanta: " << made.text << "; web sites' data is kept only until the program ends\n";
            return {};
        }
        if (!made.text.empty()) std::cerr << made.text << "\n";
    }
    return {paths.engine_data, paths.engine_cache};
}

// A timer that ends with its owner.
struct TimerOwner {
    sigc::connection timer;
    ~TimerOwner() { timer.disconnect(); }
};

// The application's action a watch's notification names.
constexpr const char* show_shop_action = "show-shop";

// The window, until the program ends.
void run_window(const orvanta::ProgramPaths& paths, const std::string& lists_notice, orvanta::SandboxProbe& sandbox,
                const Glib::RefPtr<Gio::Application>& instance) {
    orvanta::install_ui_style();
    orvanta::MainWindowSetup setup;
    setup.app_path = paths.help_file.parent_path();
    setup.list_folder = paths.list_folder;
    setup.start_notice = lists_notice;
    setup.catalogue = orvanta::shipped_catalogue();
    auto make_engine_pane = orvanta::pane_module_factory(paths.module_file, engine_folders(paths), [&sandbox] {
        const auto& verdict = sandbox.verdict();
        if (!verdict.usable) std::cerr << orvanta::sandbox_off_line(verdict) << "\n";
        return verdict.usable;
    });
    // Panes are made once each, in order, and live as long as the window:
    // a later pane can join the web process of an earlier one.
    setup.make_pane = [make_engine_pane,
                       made = std::array<orvanta::PaneWidget*, orvanta::pane_count>{}](int k) mutable {
        const auto partner = orvanta::web_process_partner(k, web_process_model);
        auto pane = make_engine_pane(partner ? made.at(*partner) : nullptr);
        made.at(k) = pane.get();
        return pane;
    };
    // A slow sandbox is no failing one: the panes wait for its answer,
    // which is looked for without holding the window.
    setup.defer_panes = [&sandbox, wait = std::make_shared<TimerOwner>()](std::function<void()> make_panes) {
        if (sandbox.answer()) return false;
        wait->timer = Glib::signal_timeout().connect(
            [&sandbox, make_panes = std::move(make_panes)] {
                if (!sandbox.answer()) return true;
                make_panes();
                return false;
            },
            5);
        return true;
    };
    setup.make_help_pane = [make_engine_pane] { return make_engine_pane(nullptr); };
    // A watch's check loads its page in a pane of its own, in the round's
    // web process (one that no pane of the window shares).
    setup.make_check_pane = [make_engine_pane](orvanta::PaneWidget* partner) { return make_engine_pane(partner); };
    // Desktop notifications go through the application on the session bus;
    // without one there is nobody to tell.
    setup.notify = [instance](const orvanta::WatchNotice& notice) {
        if (!instance->is_registered() || instance->is_remote()) return false;
        auto note = Gio::Notification::create(notice.title);
        note->set_body(notice.body);
        note->set_default_action_variant("app." + std::string(show_shop_action),
                                         Glib::Variant<int>::create(notice.shop));
        // One per watch on the desktop: a newer one of the same watch takes the place of the last.
        instance->send_notification("watch-" + std::to_string(notice.watch), note);
        return true;
    };
    setup.add_toplevel = [](Gtk::Window& w) { w.signal_hide().connect(&quit_when_no_window_is_left); };
    setup.quit = [] { Gtk::Main::quit(); };
    orvanta::Form1 form1(std::move(setup));
    form1.signal_hide().connect(&quit_when_no_window_is_left);
    instance->signal_activate().connect([&form1] { form1.present(); });
    // A click on a watch's notification: the window forward with that shop's tab.
    auto show_shop = Gio::SimpleAction::create(show_shop_action, Glib::VARIANT_TYPE_INT32);
    show_shop->signal_activate().connect([&form1](const Glib::VariantBase& shop) {
        if (shop.is_of_type(Glib::VARIANT_TYPE_INT32))
            form1.show_shop(Glib::VariantBase::cast_dynamic<Glib::Variant<int>>(shop).get());
    });
    instance->add_action(show_shop);

    form1.show();
    // A logout asks as closing does while the window is open with changes
    // not saved; a window the user has closed (the help window still open)
    // is not brought back for it. The session's end itself ends the program
    // as a signal does. Asked only of a registered application: it has no
    // connection otherwise.
    const auto logout_question = [&form1] {
        if (!form1.get_visible() || !form1.trade_wish_page.unsaved_lists().any()) return;
        form1.present();
        if (form1.ready_to_close()) Gtk::Main::quit();
    };
    // Never over another box that waits for its answer (a SAVE question, a
    // message, a print dialog: each runs a loop of its own, inside which
    // the close box's answer could not end the program): it comes once that
    // box is answered.
    const auto ask_at_logout = [logout_question, wait = std::make_shared<TimerOwner>()] {
        if (g_main_depth() <= 1) return logout_question();
        if (wait->timer.connected()) return;
        wait->timer = Glib::signal_timeout().connect(
            [logout_question] {
                if (g_main_depth() > 1) return true;
                logout_question();
                return false;
            },
            100);
    };
    const auto bus =
        instance->is_registered() ? instance->get_dbus_connection() : Glib::RefPtr<Gio::DBus::Connection>();
    orvanta::SessionEnd session(bus ? bus->gobj() : nullptr, orvanta::app_id.data(),
                                {ask_at_logout, [] { end_from_outside(nullptr); }});
    // The logout is held up while the window is open with changes not saved.
    const auto hold_logout = [&session, &form1] {
        const orvanta::UnsavedLists unsaved = form1.trade_wish_page.unsaved_lists();
        session.hold_logout(unsaved.any() && form1.get_visible(), form1.gobj(),
                            orvanta::logout_hold_reason(unsaved).value_or(""));
    };
    form1.trade_wish_page.set_unsaved_listener([hold_logout](orvanta::UnsavedLists) { hold_logout(); });
    sigc::connection shown = form1.signal_show().connect(hold_logout);
    sigc::connection hidden = form1.signal_hide().connect(hold_logout);
    // Where the engine's sandbox keeps a folder per web process (GLib's rule,
    // which the engine follows): what earlier runs left goes a little after
    // the start, out of the way of the first pages (thousands take a quarter
    // of a second); this run's at its end (main).
    Glib::signal_timeout().connect_once(
        [] { orvanta::remove_sandbox_leftovers(g_get_user_runtime_dir(), -1, orvanta::process_runs); }, 2000,
        Glib::PRIORITY_LOW);
    // Ended from outside (SIGTERM, Ctrl+C, the terminal gone): leave as File,
    // Close does, so that the panes end their web processes on the way out.
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(sig, &end_from_outside, nullptr);
    Gtk::Main::run();
    // The window outlives the session's link: it no longer reaches it.
    form1.trade_wish_page.set_unsaved_listener(nullptr);
    shown.disconnect();
    hidden.disconnect();
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version answer before anything else: no display, bus or lock needed.
    if (const auto answer = orvanta::answer_to_options({argv + std::min(argc, 1), argv + argc}, ORVANTA_VERSION)) {
        std::cout << *answer;
        return 0;
    }
    // GTK's own drawing needs no OpenGL and the pages are painted without it:
    // skipping the GL probe saves a tenth of a second before the window shows.
    g_setenv("GDK_GL", "disable", FALSE);
    // The desktop finds the window's menu entry and icon by this name.
    g_set_prgname(orvanta::app_id.data());
    Gio::init();

    // Read before GTK starts; kept until GTK has its own connection.
    auto display = std::make_unique<orvanta::DisplayPeek>();
    const orvanta::StartPlan plan =
        orvanta::plan_start({orvanta::this_program_facts(orvanta::pane_module_name), orvanta::built_install_layout(),
                             orvanta::pane_module_name, orvanta::current_bus_facts(*display),
                             orvanta::dbus_address_is_live, orvanta::accessibility_bus_from_session, ::geteuid()});
    if (plan.stop_line) {
        std::cerr << *plan.stop_line << "\n";
        return 1;
    }
    std::string lists_notice;
    if (plan.make_list_folder) {
        auto verdict = orvanta::judge_list_folder(
            orvanta::make_folder_below(plan.paths.list_base, plan.paths.list_folder), plan.paths.list_folder);
        if (verdict.stop_line) {
            std::cerr << *verdict.stop_line << "\n";
            return 1;
        }
        if (!verdict.line.empty()) std::cerr << verdict.line << "\n";
        lists_notice = std::move(verdict.notice);
    }
    auto instance = Gio::Application::create(plan.paths.instance_name, Gio::APPLICATION_FLAGS_NONE);
    if (plan.join_session_bus && hand_over(instance)) {
        end_launch_feedback(argc, argv);
        return 0;
    }
    orvanta::apply_environment(plan.environment);
    const orvanta::FolderLock lock(plan.paths.list_folder, plan.paths.runtime_folder);
    if (lock.state() == orvanta::FolderLock::State::taken) {
        std::cerr << plan.already_running_line << "\n";
        end_launch_feedback(argc, argv);
        return 0;
    }
    if (!lock.line().empty()) std::cerr << lock.line() << "\n";
    // What saves killed part way left behind; only with the lock held can no
    // other program be writing one of them now.
    if (lock.guards_every_user())
        orvanta::remove_abandoned_save_files(plan.paths.list_folder,
                                             {orvanta::trade_list_file_name, orvanta::wish_list_file_name,
                                              orvanta::recent_texts_file_name, orvanta::watch_file_name});
    // Tried beside the window's start; the answer is read when the first pane is made.
    orvanta::SandboxProbe sandbox;
    for (const auto& line : plan.lines) std::cerr << line << "\n";

    Gtk::Main kit(argc, argv);  // GTK takes its own options; the program's were read above
    display.reset();            // GTK holds its own connection now
    // After GTK's start-up, which would capitalize it.
    gdk_set_program_class(orvanta::app_id.data());
    run_window(plan.paths, lists_notice, sandbox, instance);
    orvanta::remove_sandbox_leftovers(g_get_user_runtime_dir(), ::getpid(), orvanta::process_runs);
    return 0;
}
