#include "webkit/webkit_pane.hpp"

#include <gio/gio.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm/overlay.h>

#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>

#include "browse/address_text.hpp"
#include "browse/download_rule.hpp"
#include "browse/example_names.hpp"
#include "ui/accessible.hpp"
#include "webkit/webkit_downloads.hpp"

namespace orvanta {

namespace {
std::string text_or_empty(const char* s) { return s ? s : ""; }

// A folder of the user's, or their home where it is not set or not there.
std::string user_folder(GUserDirectory which) {
    const char* dir = g_get_user_special_dir(which);
    if (dir && g_file_test(dir, G_FILE_TEST_IS_DIR)) return dir;
    return g_get_home_dir();
}

std::string open_with_default_browser(const std::string& uri) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return {};
    std::string why = error && error->message ? error->message : "no program for this address";
    g_clear_error(&error);
    return why;
}

std::string origin_of(const std::string& uri) {
    GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!parsed) return {};
    std::string origin = text_or_empty(g_uri_get_host(parsed));
    g_uri_unref(parsed);
    return origin;
}

PaneRules::Time now() { return PageGuard::Clock::now(); }

// What went wrong with a load the engine could not make, in the rules' words.
LoadFailure::Cause cause_of(const GError* error) {
    using Cause = LoadFailure::Cause;
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
            case G_IO_ERROR_CONNECTION_REFUSED:
                return Cause::refused;
            case G_IO_ERROR_TIMED_OUT:
                return Cause::timed_out;
            case G_IO_ERROR_NETWORK_UNREACHABLE:
            case G_IO_ERROR_HOST_UNREACHABLE:
                return Cause::unreachable;
            case G_IO_ERROR_CONNECTION_CLOSED:  // also G_IO_ERROR_BROKEN_PIPE
            case G_IO_ERROR_PARTIAL_INPUT:
                return Cause::broken_off;
            case G_IO_ERROR_NOT_FOUND:
                return Cause::no_such_file;
            default:
                return Cause::other;
        }
    }
    if (error->domain == G_RESOLVER_ERROR) return Cause::no_such_host;
    if (error->domain == G_TLS_ERROR) return Cause::certificate;
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST))
        return Cause::no_such_file;
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT))
        return Cause::cannot_show;
    return Cause::other;
}

// The engine's error in the rules' words.
LoadFailure failure_of(const GError* error) {
    using Kind = LoadFailure::Kind;
    std::string message = text_or_empty(error->message);
    // A response handed to a download ends its load as "interrupted by policy
    // change", and so does a navigation the engine blocked.
    if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
        return {Kind::download, std::move(message)};
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
        return {Kind::cancelled, std::move(message)};
    return {Kind::error, std::move(message), cause_of(error)};
}

// Whether Copy can run: answered on the web process's main thread, as the
// page's scripts run, and needing no script of its own, it is the cheapest
// question there is (the page can neither see nor answer it). `answered`
// is called once, with false where the engine answered with an error,
// unless `cut` is cancelled first (the pane has gone).
void ask_whether_copy_can_run(WebKitWebView* view, GCancellable* cut, std::function<void(bool ran)> answered) {
    webkit_web_view_can_execute_editing_command(
        view, WEBKIT_EDITING_COMMAND_COPY, cut,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<std::function<void(bool)>> answered(static_cast<std::function<void(bool)>*>(data));
            GError* error = nullptr;
            webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(source), result, &error);
            const bool cut_off = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            const bool ran = error == nullptr;
            g_clear_error(&error);
            if (!cut_off) (*answered)(ran);
        },
        new std::function<void(bool)>(std::move(answered)));
}

DialogKind kind_of(WebKitScriptDialog* dialog) {
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
            return DialogKind::confirm;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            return DialogKind::prompt;
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            return DialogKind::leave_page;
        default:
            return DialogKind::alert;
    }
}

// The pages that stand in for one whose web process ended.
#define ORVANTA_STAND_IN_PAGE(heading, why)                                               \
    "<!doctype html><html><head><meta charset='utf-8'><title>Page stopped</title></head>" \
    "<body style='font-family:sans-serif;margin:3em'><h2>" heading "</h2><p>" why         \
    " Press Refresh to load it again.</p></body></html>"
constexpr const char* crash_page =
    ORVANTA_STAND_IN_PAGE("This page stopped working.", "The process that showed it ended unexpectedly.");
constexpr const char* not_responding_page =
    ORVANTA_STAND_IN_PAGE("This page was not responding.", "It was stopped so that the pane could be used.");
constexpr const char* dialog_loop_page =
    ORVANTA_STAND_IN_PAGE("This page kept opening dialogs.", "It was stopped so that the pane could be used.");
#undef ORVANTA_STAND_IN_PAGE

const char* stand_in_page(PaneResult::StandIn which) {
    switch (which) {
        case PaneResult::StandIn::crashed:
            return crash_page;
        case PaneResult::StandIn::not_responding:
            return not_responding_page;
        case PaneResult::StandIn::dialog_loop:
            return dialog_loop_page;
        default:
            return nullptr;
    }
}
}  // namespace

PaneDesktop desktop_of_the_user() {
    return {[] { return user_folder(G_USER_DIRECTORY_DOWNLOAD); },
            [] { return user_folder(G_USER_DIRECTORY_DOCUMENTS); }, &open_with_default_browser};
}

// The view, with a page's dialog drawn over it. Focus given to the frame goes to the view.
class WebKitPane::Frame : public Gtk::Overlay {
public:
    // Clicks and the wheel reach what the owner connected on the frame before
    // the page, as they would if the frame were the view; and only once.
    explicit Frame(Gtk::Widget& view) : view_(view) {
        view.signal_button_press_event().connect([this](GdkEventButton* e) { return as_own("button-press-event", e); },
                                                 false);
        view.signal_button_press_event().connect([](GdkEventButton*) { return true; });
        view.signal_scroll_event().connect([this](GdkEventScroll* e) { return as_own("scroll-event", e); }, false);
        view.signal_scroll_event().connect([](GdkEventScroll*) { return true; });
    }

protected:
    void on_grab_focus() override { view_.grab_focus(); }

private:
    template <typename Event>
    bool as_own(const char* signal, Event* event) {
        gboolean handled = FALSE;
        g_signal_emit_by_name(gobj(), signal, event, &handled);
        return handled;
    }

    Gtk::Widget& view_;
};

// Signal handlers, one per WebKit signal, each translating it into an event
// of the pane's rules and carrying out their answer.
struct WebKitPane::Signals {
    static WebKitPane& pane(gpointer data) { return *static_cast<WebKitPane*>(data); }

    static void load_changed(WebKitWebView* v, WebKitLoadEvent ev, gpointer data) {
        LoadEvent event = LoadEvent::started;
        switch (ev) {
            case WEBKIT_LOAD_STARTED:
                event = LoadEvent::started;
                break;
            case WEBKIT_LOAD_REDIRECTED:
                event = LoadEvent::redirected;
                break;
            case WEBKIT_LOAD_COMMITTED:
                event = LoadEvent::committed;
                break;
            case WEBKIT_LOAD_FINISHED:
                event = LoadEvent::finished;
                break;
        }
        auto& self = pane(data);
        // Only the web process redirects or commits a load.
        if (event == LoadEvent::redirected || event == LoadEvent::committed) self.web_process_up();
        // A start alone is no sign: a lost start starts too.
        if (event != LoadEvent::started) self.start_watch_.load_alive();
        if (event == LoadEvent::committed) {
            // The page on screen from now on, and how it came.
            self.committed_uri_ = text_or_empty(webkit_web_view_get_uri(v));
            GTlsCertificate* certificate = nullptr;
            GTlsCertificateFlags errors = G_TLS_CERTIFICATE_VALIDATE_ALL;
            self.certificate_accepted_ =
                webkit_web_view_get_tls_info(v, &certificate, &errors) && certificate && errors == 0;
        }
        self.carry_out(self.rules_.load_changed(event, text_or_empty(webkit_web_view_get_uri(v)),
                                                webkit_web_view_get_estimated_load_progress(v)));
    }

    static gboolean load_failed(WebKitWebView* v, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
        auto& self = pane(data);
        self.start_watch_.load_alive();
        const LoadFailure failure = failure_of(error);
        const PaneResult r = self.rules_.load_failed(text_or_empty(uri), failure);
        self.carry_out(r);
        if (!r.failed_page) return FALSE;
        // At the failed address, as the engine's own page would stand: the
        // address box says where it is, and a reload loads that address again.
        webkit_web_view_load_alternate_html(v, failed_load_page(self.caption(), text_or_empty(uri), failure).c_str(),
                                            text_or_empty(uri).c_str(), nullptr);
        return TRUE;
    }

    static void progress(WebKitWebView* v, GParamSpec*, gpointer data) {
        auto& self = pane(data);
        self.carry_out(self.rules_.progress(webkit_web_view_get_estimated_load_progress(v)));
    }

    static void is_loading(WebKitWebView* v, GParamSpec*, gpointer data) {
        pane(data).rules_.loading_changed(webkit_web_view_is_loading(v),
                                          webkit_web_view_get_estimated_load_progress(v));
    }

    static void responsive(WebKitWebView* v, GParamSpec*, gpointer data) {
        auto& self = pane(data);
        self.carry_out(self.rules_.responsiveness_changed(webkit_web_view_get_is_web_process_responsive(v), now()));
    }

    static void mouse_target(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data) {
        const char* link =
            webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
        auto& self = pane(data);
        self.carry_out(self.rules_.pointer_over(text_or_empty(link)));
    }

    // A click on a link, or a script run from one: what it downloads was asked for.
    // Before any lookup: an address on a reserved example name gets our page instead.
    static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer data) {
        // The web process works on the load.
        pane(data).web_process_up();
        pane(data).start_watch_.load_alive();
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            // A file the engine cannot show is downloaded, as one sent as an attachment is.
            auto* answer = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            WebKitURIResponse* response = webkit_response_policy_decision_get_response(answer);
            if (!response_is_download(webkit_response_policy_decision_is_mime_type_supported(answer) != FALSE,
                                      webkit_response_policy_decision_is_main_frame_main_resource(answer) != FALSE,
                                      response ? webkit_uri_response_get_status_code(response) : 0))
                return FALSE;
            webkit_policy_decision_download(decision);
            return TRUE;
        }
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            return FALSE;  // the engine decides as usual
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        auto& self = pane(data);
        if (webkit_navigation_action_is_user_gesture(action)) self.rules_.user_gesture();
        WebKitURIRequest* req = webkit_navigation_action_get_request(action);
        const char* method = req ? webkit_uri_request_get_http_method(req) : nullptr;
        const PaneResult r =
            self.rules_.navigation_asked(text_or_empty(req ? webkit_uri_request_get_uri(req) : nullptr),
                                         method && g_ascii_strcasecmp(method, "POST") == 0);
        if (!r.refuse_navigation) return FALSE;
        webkit_policy_decision_ignore(decision);
        self.carry_out(r);
        return TRUE;
    }

    static void resource_started(WebKitWebView*, WebKitWebResource*, WebKitURIRequest*, gpointer data) {
        pane(data).web_process_up();
        pane(data).start_watch_.load_alive();
    }

    // target=_blank links and window.open: what the rules allow opens in this pane.
    static GtkWidget* create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
        WebKitURIRequest* req = webkit_navigation_action_get_request(action);
        auto& self = pane(data);
        self.web_process_up();  // the page acts: its process lives
        self.start_watch_.load_alive();
        self.carry_out(self.rules_.new_window(text_or_empty(req ? webkit_uri_request_get_uri(req) : nullptr),
                                              webkit_navigation_action_is_user_gesture(action)));
        return nullptr;
    }

    static gboolean script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
        auto& self = pane(data);
        const DialogKind kind = kind_of(dialog);
        const PaneResult result = self.rules_.dialog_opened(kind, now());
        if (result.dialog == PaneResult::Dialog::show) self.show_script_dialog(dialog, kind);
        if (result.dialog == PaneResult::Dialog::answer_at_once &&
            (kind == DialogKind::confirm || kind == DialogKind::leave_page))
            webkit_script_dialog_confirm_set_confirmed(dialog, result.confirmed);
        self.carry_out(result);
        return TRUE;  // never the engine's own dialog: it cannot be closed from here
    }

    // window.print(): the engine's own print dialog, unless the rules take it.
    static gboolean print(WebKitWebView*, WebKitPrintOperation*, gpointer data) {
        auto& self = pane(data);
        const auto taken = self.rules_.print_asked();
        if (!taken) return FALSE;
        self.carry_out(*taken);
        return TRUE;
    }

    // A server's request for a user name and password: the engine's own form
    // in the view, unless the rules take it.
    static gboolean authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer data) {
        auto& self = pane(data);
        const auto taken = self.rules_.password_asked();
        if (!taken) return FALSE;
        self.carry_out(*taken);
        webkit_authentication_request_cancel(request);
        return TRUE;
    }

    static gboolean context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent* event, WebKitHitTestResult* hit,
                                 gpointer data) {
        auto& self = pane(data);
        // The menu the keys asked for comes with what the page said of its
        // selection; a click's menu has the engine's look under the pointer.
        const bool clicked = event && (event->type == GDK_BUTTON_PRESS || event->type == GDK_BUTTON_RELEASE);
        const auto said = std::exchange(self.keyboard_selection_, std::nullopt);
        arrange_context_menu(menu, hit, self.menu_actions_, clicked ? std::nullopt : said);
        return FALSE;  // shown by the engine
    }

    // The Menu key and Shift+F10. The engine looks for a selection where it
    // puts the menu, at the end of the selection's first line (a line chosen
    // with a triple click ends past it) or under the pointer, and misses one
    // there is: the page is asked first, and the menu then opened as the keys
    // would, with its answer.
    static gboolean popup_menu(GtkWidget*, gpointer data) {
        auto& self = pane(data);
        if (self.opening_keyboard_menu_) return FALSE;  // the engine's own, now
        self.menu_actions_.read_selection(self.view_, [&self](const std::string& text) {
            self.keyboard_selection_ = !text.empty();
            self.opening_keyboard_menu_ = true;
            gboolean handled = FALSE;
            g_signal_emit_by_name(self.view_, "popup-menu", &handled);
            self.opening_keyboard_menu_ = false;
        });
        return TRUE;
    }

    static void history(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer data) {
        pane(data).report_history_change();
    }

    // A pane sharing its web process learns of an end another pane asked for
    // the same way as of a crash.
    static void terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
        auto& self = pane(data);
        ++self.web_process_ends_;
        // Whoever ended it, the next process has to come up before the watch counts again.
        const auto again = self.start_watch_.web_process_ended(now());
        if (self.ending_web_process_) return;  // our own doing: the rules said so already
        // A load that never started still shows the page before it (at start, none):
        // it is loaded again in a new process instead of a page saying what happened.
        if (again) return self.carry_out(self.rules_.load_again(*again, PaneRules::PageThen::gone, now()), Watch::own_load);
        self.carry_out(self.rules_.web_process_ended());
    }
};

WebKitPane::WebKitPane(PaneDesktop desktop, WebKitWebView* related)
    : desktop_(std::move(desktop)), view_(new_web_view(related)), shares_web_process_(related != nullptr) {
    view_widget_ = Glib::wrap(GTK_WIDGET(view_));
    frame_ = std::make_unique<Frame>(*view_widget_);
    frame_->add(*view_widget_);
    frame_->add_overlay(dialog_);
    // Over the top of the pane, as the engine's own page cannot be.
    hang_bar_.get_style_context()->add_class("hang-bar");
    hang_bar_.set_valign(Gtk::ALIGN_START);
    hang_bar_.set_halign(Gtk::ALIGN_FILL);
    hang_text_.set_xalign(0);
    hang_bar_.pack_start(hang_text_, Gtk::PACK_EXPAND_WIDGET);
    hang_bar_.pack_start(stop_page_, Gtk::PACK_SHRINK);
    hang_bar_.pack_start(wait_, Gtk::PACK_SHRINK);
    hang_bar_.show_all();
    // In the pane only while shown: hidden buttons would still be listed to
    // screen readers, five panes' worth of them.
    stop_page_.signal_clicked().connect([this] { stop(); });
    wait_.signal_clicked().connect([this] { carry_out(rules_.wait_for_page(now())); });
    // Screen readers hear of the bar as it comes: an alert, named by its text.
    set_accessible_role(hang_bar_, AccessibleRole::alert);
    set_accessible_name(hang_bar_, not_responding_text);
    // The web process is watched all the time, more closely on screen. A page
    // found hung behind its tab shows the bar as soon as it comes to the front.
    placed_[0] = frame_->signal_map().connect([this] { tick(); });
    placed_[1] = frame_->signal_unmap().connect([this] { watch(); });
    pings_ = g_cancellable_new();
    view_widget_->show();
    frame_->show();
    g_signal_connect(view_, "load-changed", G_CALLBACK(Signals::load_changed), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(Signals::load_failed), this);
    g_signal_connect(view_, "notify::estimated-load-progress", G_CALLBACK(Signals::progress), this);
    g_signal_connect(view_, "notify::is-loading", G_CALLBACK(Signals::is_loading), this);
    g_signal_connect(view_, "notify::is-web-process-responsive", G_CALLBACK(Signals::responsive), this);
    g_signal_connect(view_, "mouse-target-changed", G_CALLBACK(Signals::mouse_target), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(Signals::decide_policy), this);
    g_signal_connect(view_, "resource-load-started", G_CALLBACK(Signals::resource_started), this);
    g_signal_connect(view_, "create", G_CALLBACK(Signals::create), this);
    g_signal_connect(view_, "script-dialog", G_CALLBACK(Signals::script_dialog), this);
    g_signal_connect(view_, "print", G_CALLBACK(Signals::print), this);
    g_signal_connect(view_, "authenticate", G_CALLBACK(Signals::authenticate), this);
    g_signal_connect(view_, "context-menu", G_CALLBACK(Signals::context_menu), this);
    g_signal_connect(view_, "popup-menu", G_CALLBACK(Signals::popup_menu), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(Signals::terminated), this);
    g_signal_connect(webkit_web_view_get_back_forward_list(view_), "changed", G_CALLBACK(Signals::history), this);

    downloads_ = std::make_unique<PaneDownloads>(
        view_, [this] { return rules_.download_started(); }, desktop_.download_folder,
        [this](DownloadEvent event, const std::string& what) { carry_out(rules_.download(event, what)); });
    menu_actions_.run = [this](MenuItem item, const std::string& uri) { run_menu_item(item, uri); };
    menu_actions_.enabled = [this](MenuItem item) {
        if (item == MenuItem::back) return can_go_back();
        if (item == MenuItem::forward) return can_go_forward();
        return true;
    };
}

WebKitPane::~WebKitPane() {
    // The frame goes after this, and is unmapped as it goes.
    for (auto& c : placed_) c.disconnect();
    if (stand_in_source_) g_source_remove(stand_in_source_);
    if (watch_source_) g_source_remove(watch_source_);
    if (settle_source_) g_source_remove(settle_source_);
    if (tick_source_) g_source_remove(tick_source_);
    g_cancellable_cancel(pings_);
    g_object_unref(pings_);
    downloads_.reset();
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(view_), this);
    if (script_dialog_) {
        webkit_script_dialog_close(script_dialog_);
        webkit_script_dialog_unref(script_dialog_);
    }
    if (!shares_web_process_) webkit_web_view_terminate_web_process(view_);
    if (print_settings_) g_object_unref(print_settings_);
    g_object_unref(view_);
}

Gtk::Widget& WebKitPane::widget() { return *frame_; }

void WebKitPane::navigate(std::string_view address) {
    if (const auto uri = address_for_engine(address)) run_command({PaneCommand::Kind::navigate, *uri});
}

void WebKitPane::go_back() { run_command({PaneCommand::Kind::back, {}}, can_go_back()); }
void WebKitPane::go_forward() { run_command({PaneCommand::Kind::forward, {}}, can_go_forward()); }
bool WebKitPane::can_go_back() const { return webkit_web_view_can_go_back(view_) != FALSE; }
bool WebKitPane::can_go_forward() const { return webkit_web_view_can_go_forward(view_) != FALSE; }
void WebKitPane::stop() { run_command({PaneCommand::Kind::stop, {}}); }
void WebKitPane::refresh() { run_command({PaneCommand::Kind::refresh, {}}); }

void WebKitPane::run_command(const PaneCommand& command, bool can_step) {
    if (command.kind != PaneCommand::Kind::stop) let_page_go();
    carry_out(rules_.command(command, now(), can_step));
    watch();
}

void WebKitPane::tick() {
    carry_out(rules_.tick(now(), frame_->get_mapped()));
    watch();
}

// Ticks at the pace the pane's place asks for: on screen or behind its tab.
// A command leaves the page shown: its own pagehide and unload handlers,
// which run as the next page commits, would hold that page up for as long as
// they loop, and after ending them the next page's request would go out a
// second time. A listener of ours, first at the target and in a script world
// the page cannot see, keeps them from running.
void WebKitPane::let_page_go() {
    static constexpr const char* script =
        "for (const type of ['pagehide', 'unload']) addEventListener(type, e => e.stopImmediatePropagation(), true)";
    webkit_web_view_evaluate_javascript(view_, script, -1, "orvanta-leave", nullptr, nullptr, nullptr, nullptr);
}

// Asked without holding the window: the pane's events go on meanwhile.
void WebKitPane::ask_send_form_again() {
    if (!resend_question_) {
        resend_question_ = std::make_unique<Gtk::MessageDialog>("Send the form again?", false, Gtk::MESSAGE_QUESTION,
                                                                Gtk::BUTTONS_NONE, true);
        resend_question_->set_title("Orvanta - (WOW)");
        resend_question_->set_secondary_text(
            "This page is the answer to a form. Loading it again sends the form again, and what it did there, such "
            "as an order, may be done twice.");
        resend_question_->add_button("Cancel", Gtk::RESPONSE_CANCEL);
        resend_question_->add_button("Send", Gtk::RESPONSE_ACCEPT);
        resend_question_->set_default_response(Gtk::RESPONSE_CANCEL);
        resend_question_->signal_response().connect([this](int response) {
            resend_question_->hide();
            if (response == Gtk::RESPONSE_ACCEPT) {
                carry_out(rules_.resend_form(now()));
                watch();
            }
        });
    }
    if (auto* top = dynamic_cast<Gtk::Window*>(frame_->get_toplevel()); top && top->get_is_toplevel())
        resend_question_->set_transient_for(*top);
    resend_question_->present();
}

void WebKitPane::watch() {
    const auto every = std::chrono::duration_cast<std::chrono::milliseconds>(
                           frame_->get_mapped() ? PaneRules::tick_every : PaneRules::background_tick_every)
                           .count();
    if (tick_source_ != 0 && tick_ms_ == every) return;
    if (tick_source_ != 0) g_source_remove(tick_source_);
    tick_ms_ = every;
    tick_source_ = g_timeout_add(
        static_cast<guint>(every),
        [](gpointer data) -> gboolean {
            auto* pane = static_cast<WebKitPane*>(data);
            pane->carry_out(pane->rules_.tick(now(), pane->frame_->get_mapped()));
            return G_SOURCE_CONTINUE;
        },
        this);
}

void WebKitPane::ask_web_process(unsigned ping) {
    // Any answer will do, an error too: only one that never comes counts.
    ask_whether_copy_can_run(view_, pings_, [this, ping](bool ran) {
        // Not every answer says the process is up: one ended answers what it
        // was asked as it goes, at times after the engine said it had ended,
        // while the next one may still be starting.
        const PaneResult r = rules_.ping_answered(ping);
        if (ran && r.web_process_up) web_process_up();
        carry_out(r);
    });
}

void WebKitPane::ping_web_process(std::function<void(bool up)> answered) {
    // A process that ends while the question waits answers it with no error
    // as it goes, just before the engine says it has ended: an answer counts
    // as up only once what came with it has run and no end was told.
    ask_whether_copy_can_run(view_, pings_, [this, ends = web_process_ends_, answered](bool ran) {
        if (!ran) return answered(false);
        struct Later {
            WebKitPane* pane;
            unsigned ends;
            std::function<void(bool)> answered;
            GCancellable* pane_gone;
            ~Later() { g_object_unref(pane_gone); }
        };
        g_idle_add_full(
            G_PRIORITY_LOW,
            [](gpointer data) {
                const std::unique_ptr<Later> later(static_cast<Later*>(data));
                if (!g_cancellable_is_cancelled(later->pane_gone))
                    later->answered(later->pane->web_process_ends_ == later->ends);
                return G_SOURCE_REMOVE;
            },
            new Later{this, ends, answered, G_CANCELLABLE(g_object_ref(pings_))}, nullptr);
    });
}

// The start watch's question, asked right after a load: the web process
// takes it after the load, so its answer comes after the load's first sign,
// or says that the load was lost. A process that does not answer is busy
// with the page shown, which holds the load up: no lost start. As the
// process is ended, the engine answers what it was asked, with no error:
// the watch counts only the question asked after the last load.
void WebKitPane::ask_after_load() {
    ask_whether_copy_can_run(view_, pings_, [this, number = start_watch_.question_after_load()](bool ran) {
        if (ran && start_watch_.answered(number)) web_process_up();
    });
}

void WebKitPane::carry_out(const PaneResult& r, Watch watch) {
    if (watch == Watch::afresh) follow_load(r);
    if (r.close_dialog) dialog_.close(*r.close_dialog);
    // At once: web-process-terminated comes from inside, and says nothing more.
    if (r.end_web_process) {
        ending_web_process_ = true;
        webkit_web_view_terminate_web_process(view_);
        ending_web_process_ = false;
    }
    if (r.status) report_status(*r.status);
    if (rules_.load_state() != reported_state_) {
        reported_state_ = rules_.load_state();
        report_load_state(reported_state_.state, reported_state_.text);
    }
    if (r.progress) report_progress(*r.progress, 100);
    using Call = PaneResult::Call::Kind;
    switch (r.call.kind) {
        case Call::none:
            break;
        case Call::load:
            webkit_web_view_load_uri(view_, r.call.address.c_str());
            ask_after_load();
            break;
        case Call::back:
            webkit_web_view_go_back(view_);
            break;
        case Call::forward:
            webkit_web_view_go_forward(view_);
            break;
        case Call::stop:
            webkit_web_view_stop_loading(view_);
            break;
        case Call::reload:
            webkit_web_view_reload(view_);
            break;
        case Call::download:
            if (WebKitDownload* d = webkit_web_view_download_uri(view_, r.call.address.c_str())) g_object_unref(d);
            break;
        case Call::example_page:
            // Shown at its address, so that the address box and the history say where the pane is.
            webkit_web_view_load_alternate_html(view_, example_name_page(r.call.address).c_str(),
                                                r.call.address.c_str(), nullptr);
            break;
    }
    if (const char* html = stand_in_page(r.stand_in)) show_stand_in_page(html);
    if (r.ping) ask_web_process(*r.ping);
    if (r.hang_bar && *r.hang_bar != hang_bar_shown()) {
        if (*r.hang_bar)
            frame_->add_overlay(hang_bar_);
        else
            static_cast<Gtk::Container&>(*frame_).remove(hang_bar_);
    }
    if (r.ask_send_form_again) ask_send_form_again();
    if (r.settle_soon && settle_source_ == 0) {
        // The engine starts a download within a few milliseconds of ending its load.
        settle_source_ = g_timeout_add(
            300,
            [](gpointer data) -> gboolean {
                auto* pane = static_cast<WebKitPane*>(data);
                pane->settle_source_ = 0;
                pane->carry_out(pane->rules_.settle());
                return G_SOURCE_REMOVE;
            },
            this);
    }
    schedule_start_watch();
}

void WebKitPane::web_process_up() {
    rules_.web_process_up();
    start_watch_.web_process_up(now());
    schedule_start_watch();
}

// The load the rules asked for is the one to watch; any other call, or the
// page's end, leaves nothing to watch.
void WebKitPane::follow_load(const PaneResult& r) {
    using Call = PaneResult::Call::Kind;
    if (r.call.kind == Call::load)
        start_watch_.load_issued(r.call.address, now());
    else if (r.end_web_process || (r.call.kind != Call::none && r.call.kind != Call::download))
        start_watch_.stop_watching();
}

void WebKitPane::show_stand_in_page(const char* html) {
    stand_in_html_ = html;
    if (stand_in_source_ != 0) return;
    // A command that follows at once loads its own page instead.
    stand_in_source_ = g_idle_add(
        [](gpointer data) -> gboolean {
            auto* pane = static_cast<WebKitPane*>(data);
            pane->stand_in_source_ = 0;
            if (pane->rules_.showing_stand_in())
                webkit_web_view_load_alternate_html(pane->view_, pane->stand_in_html_, "about:blank", nullptr);
            return G_SOURCE_REMOVE;
        },
        this);
}

// One pending check, at the end of the start watch's current wait.
void WebKitPane::schedule_start_watch() {
    const auto next = start_watch_.next_check();
    if (!next || (watch_source_ != 0 && watch_at_ <= *next)) return;
    if (watch_source_ != 0) g_source_remove(watch_source_);
    watch_at_ = *next;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now()).count();
    watch_source_ = g_timeout_add(
        static_cast<guint>(std::max<decltype(wait)>(wait, 0)),
        [](gpointer data) -> gboolean {
            auto* pane = static_cast<WebKitPane*>(data);
            pane->watch_source_ = 0;
            if (const auto again = pane->start_watch_.due(now()))
                pane->carry_out(
                    pane->rules_.load_again(
                        again->address, again->end_web_process ? PaneRules::PageThen::end : PaneRules::PageThen::kept,
                        now()),
                    Watch::own_load);
            else
                pane->schedule_start_watch();  // a later load's wait
            return G_SOURCE_REMOVE;
        },
        this);
}

void WebKitPane::show_script_dialog(WebKitScriptDialog* dialog, DialogKind kind) {
    dialog_.close();
    script_dialog_ = webkit_script_dialog_ref(dialog);
    const std::string default_text = kind == DialogKind::prompt
                                         ? text_or_empty(webkit_script_dialog_prompt_get_default_text(dialog))
                                         : std::string();
    const std::string host = origin_of(text_or_empty(webkit_web_view_get_uri(view_)));
    dialog_.open(kind, host, text_or_empty(webkit_script_dialog_get_message(dialog)), default_text,
                 [this](bool confirmed, const std::string& text) { answer_script_dialog(confirmed, text); });
    report_page_dialog(true, host);
}

void WebKitPane::answer_script_dialog(bool confirmed, const std::string& text) {
    WebKitScriptDialog* dialog = std::exchange(script_dialog_, nullptr);
    if (!dialog) return;
    switch (kind_of(dialog)) {
        case DialogKind::confirm:
        case DialogKind::leave_page:
            webkit_script_dialog_confirm_set_confirmed(dialog, confirmed);
            break;
        case DialogKind::prompt:
            if (confirmed) webkit_script_dialog_prompt_set_text(dialog, text.c_str());  // else null, as Cancel
            break;
        default:
            break;
    }
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
    report_page_dialog(false, {});
    carry_out(rules_.dialog_answered());
}

void WebKitPane::run_menu_item(MenuItem item, const std::string& uri) {
    switch (item) {
        case MenuItem::open_link:
            if (auto refused = rules_.link_refused(uri)) return carry_out(*refused);
            navigate(uri);
            return;
        case MenuItem::open_link_in_default_browser:
            carry_out(rules_.handed_to_default_browser(
                uri, desktop_.open_in_default_browser ? desktop_.open_in_default_browser(uri) : "no launcher"));
            return;
        case MenuItem::download_link:
        case MenuItem::save_image:
            carry_out(rules_.download_link(uri));
            return;
        case MenuItem::back:
            return go_back();
        case MenuItem::forward:
            return go_forward();
        case MenuItem::reload:
            return refresh();
        case MenuItem::copy:
            webkit_web_view_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_COPY);
            return;
        case MenuItem::select_all:
            webkit_web_view_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_SELECT_ALL);
            return;
        case MenuItem::add_to_trade_list:
        case MenuItem::add_to_wish_list: {
            const auto list = item == MenuItem::add_to_trade_list ? ListTarget::trade : ListTarget::wish;
            menu_actions_.read_selection(view_,
                                         [this, list](const std::string& text) { report_add_to_list(list, text); });
            return;
        }
        default:
            return;
    }
}

void WebKitPane::print_with_dialog() {
    WebKitPrintOperation* op = webkit_print_operation_new(view_);
    // Print to File proposes the documents folder and the page's title, not
    // "output.pdf" in whatever folder the program was started from.
    GtkPrintSettings* settings = print_settings_ ? gtk_print_settings_copy(print_settings_) : gtk_print_settings_new();
    gtk_print_settings_unset(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
    if (desktop_.documents_folder)
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_DIR, desktop_.documents_folder().c_str());
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME,
                           file_name_for_title(text_or_empty(webkit_web_view_get_title(view_))).c_str());
    webkit_print_operation_set_print_settings(op, settings);
    g_object_unref(settings);
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view_));
    if (webkit_print_operation_run_dialog(op, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr) ==
        WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
        // The printer and its options stay for the next print.
        if (print_settings_) g_object_unref(print_settings_);
        print_settings_ = GTK_PRINT_SETTINGS(g_object_ref(webkit_print_operation_get_print_settings(op)));
    }
    g_object_unref(op);
}

std::string WebKitPane::shown_page_address() const {
    if (rules_.showing_stand_in()) return rules_.last_committed();
    return committed_uri_;
}

bool WebKitPane::certificate_accepted() const { return !rules_.showing_stand_in() && certificate_accepted_; }

std::string WebKitPane::location_url() const {
    if (rules_.showing_stand_in()) return rules_.last_committed();
    return text_or_empty(webkit_web_view_get_uri(view_));
}

}  // namespace orvanta
