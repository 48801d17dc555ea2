#include "browse/webkit_pane.hpp"

#include <gio/gio.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm/overlay.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "browse/address_text.hpp"
#include "browse/webkit_downloads.hpp"

namespace orvanta {

namespace {
// The engine's one context, made by configure_web_engine and kept for the run.
WebKitWebContext*& web_context() {
    static WebKitWebContext* context = nullptr;
    return context;
}
}  // namespace

void configure_web_engine(bool sandbox, const std::string& data_folder, const std::string& cache_folder) {
    if (web_context()) return;  // the settings hold for the process; the first call applies them
    // The panes never use accelerated compositing (see WebKitPane). Saying so
    // before the engine starts keeps it from trying GTK's GL, which the program
    // switched off, and from printing that it could not.
    g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
    // The DMA-BUF renderer only serves accelerated compositing; without it the
    // engine skips probing the display's buffer formats before the first web
    // process starts (measured: five start pages 0.01–0.03 s sooner, 5 MiB less).
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    // Cookies, site storage and the cache go where we say, never to the
    // engine's own choice of folder; with no folder given, nothing is kept
    // on disk at all.
    WebKitWebsiteDataManager* data =
        data_folder.empty() ? webkit_website_data_manager_new_ephemeral()
                            : webkit_website_data_manager_new("base-data-directory", data_folder.c_str(),
                                                              "base-cache-directory", cache_folder.c_str(), nullptr);
    WebKitWebContext* ctx = web_context() = webkit_web_context_new_with_website_data_manager(data);
    if (!data_folder.empty()) {
        const std::string cookies = data_folder + "/cookies.sqlite";
        webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data),
                                                     cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    }
    g_object_unref(data);  // the context holds it
    // Pages run in a bubblewrap sandbox wherever one can start; where it
    // cannot, the engine would abort the whole program.
    webkit_web_context_set_sandbox_enabled(ctx, sandbox);
    // A certificate error stops the load; it is never waved through.
    webkit_website_data_manager_set_tls_errors_policy(webkit_web_context_get_website_data_manager(ctx),
                                                      WEBKIT_TLS_ERRORS_POLICY_FAIL);
    webkit_web_context_set_cache_model(ctx, WEBKIT_CACHE_MODEL_WEB_BROWSER);
}

namespace {
std::string text_or_empty(const char* s) { return s ? s : ""; }

// A folder of the user's, or their home where it is not set or not there.
std::string user_folder(GUserDirectory which) {
    // GLib gives null where the user has no such folder set, and may name one that has since been
    // deleted; both end in the home folder.
    const char* dir = g_get_user_special_dir(which);
    if (dir && g_file_test(dir, G_FILE_TEST_IS_DIR)) return dir;
    return g_get_home_dir();
}

// Gives an empty text on success, else the reason to show.
std::string open_with_default_browser(const std::string& uri) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return {};
    // The fallback text covers a failure that came without a message.
    std::string why = error && error->message ? error->message : "no program for this address";
    g_clear_error(&error);
    return why;
}

// Gives the host alone: scheme, port and path are dropped, so two ports of one host read the same.
// An address that cannot be parsed, or has no host, such as about:blank, gives an empty text.
std::string origin_of(const std::string& uri) {
    GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!parsed) return {};
    std::string origin = text_or_empty(g_uri_get_host(parsed));
    g_uri_unref(parsed);
    return origin;
}

PageGuard::Time now() { return PageGuard::Clock::now(); }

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

const char* ended_page(PageEnd why) { return why == PageEnd::dialog_loop ? dialog_loop_page : not_responding_page; }
}  // namespace

PaneDesktop desktop_of_the_user() {
    // The folders are looked up at each call, not once, so one that disappears during the run
    // gives way to the home folder.
    return {[] { return user_folder(G_USER_DIRECTORY_DOWNLOAD); },
            [] { return user_folder(G_USER_DIRECTORY_DOCUMENTS); }, &open_with_default_browser};
}

// The view, with a page's dialog drawn over it. Focus given to the frame goes to the view.
class WebKitPane::Frame : public Gtk::Overlay {
public:
    // Clicks and the wheel reach what the owner connected on the frame before
    // the page, as they would if the frame were the view; and only once.
    explicit Frame(Gtk::Widget& view) : view_(view) {
        // The false puts this handler before the view's own. When a handler on the frame returns
        // true, the event ends here and the page never sees it.
        view.signal_button_press_event().connect([this](GdkEventButton* e) { return as_own("button-press-event", e); },
                                                 false);
        // Runs after the view's own handler, when that left the event unhandled. True keeps GTK
        // from passing it up to the frame, whose handlers have had it already.
        view.signal_button_press_event().connect([](GdkEventButton*) { return true; });
        view.signal_scroll_event().connect([this](GdkEventScroll* e) { return as_own("scroll-event", e); }, false);
        view.signal_scroll_event().connect([](GdkEventScroll*) { return true; });
    }

protected:
    void on_grab_focus() override { view_.grab_focus(); }

private:
    template <typename Event>
    bool as_own(const char* signal, Event* event) {
        // Stays false when nothing on the frame answers, and the event then goes on to the page.
        gboolean handled = FALSE;
        g_signal_emit_by_name(gobj(), signal, event, &handled);
        return handled;
    }

    Gtk::Widget& view_;
};

// Signal handlers, one per WebKit signal, each translating it for the pane.
struct WebKitPane::Signals {
    static void load_changed(WebKitWebView* v, WebKitLoadEvent ev, gpointer data) {
        auto* self = static_cast<WebKitPane*>(data);
        const std::string uri = text_or_empty(webkit_web_view_get_uri(v));
        LoadStatus& status = self->status_;
        self->guard_.load_event();
        switch (ev) {
            case WEBKIT_LOAD_STARTED:
                self->show_status(status.started(uri));
                break;
            case WEBKIT_LOAD_REDIRECTED:
                self->watch_.load_alive();
                self->show_status(status.redirected(uri));
                break;
            case WEBKIT_LOAD_COMMITTED:
                // A new page: its dialogs count afresh, and what it downloads is its own.
                self->watch_.load_alive();
                self->guard_.page_committed();
                self->gate_.page_committed();
                self->show_status(status.committed(uri));
                break;
            case WEBKIT_LOAD_FINISHED:
                self->watch_.load_alive();
                self->show_status(status.finished());
                break;
        }
        self->report_load_progress(v);
    }

    static gboolean load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
        auto* self = static_cast<WebKitPane*>(data);
        self->guard_.load_event();
        self->watch_.load_alive();
        // A response the engine hands to a download ends its load this way;
        // whether it comes before or after the download's own text, that text stays.
        const auto failure =
            g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)
                ? LoadStatus::Failure::download
            : g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)
                ? LoadStatus::Failure::cancelled
                : LoadStatus::Failure::error;
        self->show_status(self->status_.failed(text_or_empty(uri), failure, text_or_empty(error->message)));
        return FALSE;  // the engine shows its own error page
    }

    static void progress(WebKitWebView* v, GParamSpec*, gpointer data) {
        static_cast<WebKitPane*>(data)->report_load_progress(v);
    }

    static void is_loading(WebKitWebView* v, GParamSpec*, gpointer data) {
        static_cast<WebKitPane*>(data)->status_.loading_changed(webkit_web_view_is_loading(v),
                                                                webkit_web_view_get_estimated_load_progress(v));
    }

    static void responsive(WebKitWebView* v, GParamSpec*, gpointer data) {
        auto* self = static_cast<WebKitPane*>(data);
        if (self->ending_page_) return;
        self->apply(self->guard_.responsiveness_changed(webkit_web_view_get_is_web_process_responsive(v), now()));
    }

    static void mouse_target(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data) {
        auto* self = static_cast<WebKitPane*>(data);
        const char* link =
            webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
        self->report_status(link ? std::string(link) : self->status_.text());
    }

    // A click on a link, or a script run from one: what it downloads was asked for.
    static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer data) {
        static_cast<WebKitPane*>(data)->watch_.load_alive();  // the web process works on the load
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION ||
            type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            WebKitNavigationAction* action =
                webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            if (webkit_navigation_action_is_user_gesture(action)) static_cast<WebKitPane*>(data)->gate_.user_acted();
        }
        return FALSE;  // the engine decides as usual
    }

    static void resource_started(WebKitWebView*, WebKitWebResource*, WebKitURIRequest*, gpointer data) {
        static_cast<WebKitPane*>(data)->watch_.load_alive();
    }

    // target=_blank links and window.open: open the address in this pane.
    static GtkWidget* create(WebKitWebView* v, WebKitNavigationAction* action, gpointer data) {
        WebKitURIRequest* req = webkit_navigation_action_get_request(action);
        if (const char* uri = req ? webkit_uri_request_get_uri(req) : nullptr; uri && *uri) {
            if (webkit_navigation_action_is_user_gesture(action)) static_cast<WebKitPane*>(data)->gate_.user_acted();
            webkit_web_view_load_uri(v, uri);
        }
        return nullptr;
    }

    static gboolean script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
        auto* self = static_cast<WebKitPane*>(data);
        const auto verdict = self->guard_.dialog_opened(now());
        switch (verdict.action) {
            case PageGuard::Action::show_dialog:
                self->show_script_dialog(dialog);
                break;
            case PageGuard::Action::answer_dialog_at_once:
                // As Cancel, and "leave this page?" lets a command of ours go ahead.
                if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
                    webkit_script_dialog_confirm_set_confirmed(dialog, verdict.redo.has_value());
                else if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM)
                    webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
                if (verdict.muted_now) self->show_status(self->status_.dialogs_muted());
                break;
            default:
                self->apply(verdict);
                break;
        }
        return TRUE;  // never the engine's own dialog: it cannot be closed from here
    }

    static gboolean context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit,
                                 gpointer data) {
        arrange_context_menu(menu, hit, static_cast<WebKitPane*>(data)->menu_actions_);
        return FALSE;  // shown by the engine
    }

    static void terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
        auto* self = static_cast<WebKitPane*>(data);
        if (self->ending_page_) return;  // our own doing: end_page says what happened
        self->watch_.stop_watching();
        self->close_script_dialog(false);
        self->guard_.page_ended();
        self->show_status(self->status_.web_process_ended());
        // The engine sends no FINISHED after a crash: end the busy state here,
        // then show a page that says what happened, from an idle callback.
        self->report_progress(100, 100);
        self->show_stand_in_page(crash_page);
    }
};

WebKitWebView* engine_view_or_null(void* view) {
    return view && WEBKIT_IS_WEB_VIEW(view) ? WEBKIT_WEB_VIEW(view) : nullptr;
}

WebKitPane::WebKitPane(PaneDesktop desktop, WebKitWebView* related) : desktop_(std::move(desktop)) {
    configure_web_engine(true);  // set up already, unless a caller forgot: then never outside the sandbox
    GtkWidget* w =
        related ? webkit_web_view_new_with_related_view(related) : webkit_web_view_new_with_context(web_context());
    view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(w));
    view_widget_ = Glib::wrap(w);
    frame_ = std::make_unique<Frame>(*view_widget_);
    frame_->add(*view_widget_);
    frame_->add_overlay(dialog_);
    view_widget_->show();
    frame_->show();
    // Without a compositing window manager the accelerated path leaves parts
    // of the page unpainted after a window above it closes; the plain path
    // repaints from its own backing store.
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view_),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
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
    g_signal_connect(view_, "context-menu", G_CALLBACK(Signals::context_menu), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(Signals::terminated), this);

    downloads_ = std::make_unique<PaneDownloads>(
        view_, gate_, desktop_.download_folder,
        [this](DownloadEvent event, const std::string& what) { show_status(status_.download(event, what)); });
    menu_actions_.run = [this](MenuItem item, const std::string& uri) { run_menu_item(item, uri); };
    menu_actions_.enabled = [this](MenuItem item) {
        if (item == MenuItem::back) return webkit_web_view_can_go_back(view_) != FALSE;
        if (item == MenuItem::forward) return webkit_web_view_can_go_forward(view_) != FALSE;
        return true;
    };
}

WebKitPane::~WebKitPane() {
    if (stand_in_source_) g_source_remove(stand_in_source_);
    if (watch_source_) g_source_remove(watch_source_);
    downloads_.reset();
    g_signal_handlers_disconnect_by_data(view_, this);
    if (script_dialog_) {
        webkit_script_dialog_close(script_dialog_);
        webkit_script_dialog_unref(script_dialog_);
    }
    webkit_web_view_terminate_web_process(view_);
    if (print_settings_) g_object_unref(print_settings_);
    g_object_unref(view_);
}

Gtk::Widget& WebKitPane::widget() { return *frame_; }

void WebKitPane::show_status(const std::optional<std::string>& text) {
    if (text) report_status(*text);
}

void WebKitPane::report_load_progress(WebKitWebView* v) {
    const double fraction = webkit_web_view_get_estimated_load_progress(v);
    status_.progress(fraction);
    report_progress(static_cast<int>(fraction * 100), 100);
}

void WebKitPane::navigate(std::string_view address) {
    const auto uri = address_for_engine(address);
    if (!uri) return;
    run_command({PaneCommand::Kind::navigate, *uri});
}

void WebKitPane::go_back() { run_command({PaneCommand::Kind::back, {}}); }
void WebKitPane::go_forward() { run_command({PaneCommand::Kind::forward, {}}); }
void WebKitPane::stop() { run_command({PaneCommand::Kind::stop, {}}); }
void WebKitPane::refresh() { run_command({PaneCommand::Kind::refresh, {}}); }

void WebKitPane::run_command(const PaneCommand& command) {
    const auto before = guard_.before_command();
    if (before.close_dialog) close_script_dialog(command.kind != PaneCommand::Kind::stop);
    if (before.end_page) end_page(PageEnd::not_responding);
    carry_out(command);
    guard_.command_sent(command, now());
}

void WebKitPane::carry_out(const PaneCommand& command) {
    watch_.stop_watching();  // a command of its own replaces the load watched
    switch (command.kind) {
        case PaneCommand::Kind::navigate:
            gate_.user_acted();
            status_.load_requested();
            webkit_web_view_load_uri(view_, command.address.c_str());
            watch_load(command.address);
            return;
        case PaneCommand::Kind::back:
            if (webkit_web_view_can_go_back(view_)) {
                gate_.user_acted();
                status_.load_requested();
            }
            webkit_web_view_go_back(view_);
            return;
        case PaneCommand::Kind::forward:
            if (webkit_web_view_can_go_forward(view_)) {
                gate_.user_acted();
                status_.load_requested();
            }
            webkit_web_view_go_forward(view_);
            return;
        case PaneCommand::Kind::stop:
            webkit_web_view_stop_loading(view_);
            return;
        case PaneCommand::Kind::refresh: {
            const bool stand_in = status_.crashed();
            gate_.user_acted();
            status_.load_requested();
            if (stand_in && !status_.last_committed().empty()) {
                // The stand-in page is for the page that was shown: load that again.
                webkit_web_view_load_uri(view_, status_.last_committed().c_str());
                return;
            }
            webkit_web_view_reload(view_);
            return;
        }
    }
}

void WebKitPane::apply(const PageGuard::Verdict& verdict) {
    switch (verdict.action) {
        case PageGuard::Action::warn:
            show_status(status_.not_responding());
            return;
        case PageGuard::Action::clear_warning:
            show_status(status_.responding_again());
            return;
        case PageGuard::Action::end_page:
            end_page(verdict.why);
            if (verdict.redo) {
                carry_out(*verdict.redo);
                guard_.command_sent(*verdict.redo, now());
            }
            return;
        default:
            return;
    }
}

void WebKitPane::end_page(PageEnd why) {
    watch_.stop_watching();
    close_script_dialog(false);
    ending_page_ = true;
    webkit_web_view_terminate_web_process(view_);  // at once: web-process-terminated comes from inside
    ending_page_ = false;
    guard_.page_ended();
    show_status(status_.page_ended(why));
    report_progress(100, 100);
    // A command that follows at once loads its own page instead.
    show_stand_in_page(ended_page(why));
}

void WebKitPane::watch_load(const std::string& uri) {
    watch_.load_issued(uri, now());
    if (watch_source_ == 0) check_watch();
}

// Runs at the end of each wait: the pane's one pending check, if any.
void WebKitPane::check_watch() {
    watch_source_ = 0;
    if (const auto again = watch_.due(now())) webkit_web_view_load_uri(view_, again->c_str());
    const auto next = watch_.next_check();
    if (!next) return;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now());
    watch_source_ = g_timeout_add(
        static_cast<guint>(std::max<std::int64_t>(wait.count(), 0)),
        [](gpointer data) -> gboolean {
            static_cast<WebKitPane*>(data)->check_watch();
            return G_SOURCE_REMOVE;
        },
        this);
}

void WebKitPane::show_stand_in_page(const char* html) {
    stand_in_html_ = html;
    if (stand_in_source_ != 0) return;
    stand_in_source_ = g_idle_add(
        [](gpointer data) -> gboolean {
            auto* pane = static_cast<WebKitPane*>(data);
            pane->stand_in_source_ = 0;
            if (pane->status_.crashed())
                webkit_web_view_load_alternate_html(pane->view_, pane->stand_in_html_, "about:blank", nullptr);
            return G_SOURCE_REMOVE;
        },
        this);
}

void WebKitPane::show_script_dialog(WebKitScriptDialog* dialog) {
    close_script_dialog(false);
    script_dialog_ = webkit_script_dialog_ref(dialog);
    PageDialog::Kind kind = PageDialog::Kind::alert;
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT:
            kind = PageDialog::Kind::alert;
            break;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
            kind = PageDialog::Kind::confirm;
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            kind = PageDialog::Kind::prompt;
            break;
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            kind = PageDialog::Kind::leave_page;
            break;
    }
    const std::string default_text = kind == PageDialog::Kind::prompt
                                         ? text_or_empty(webkit_script_dialog_prompt_get_default_text(dialog))
                                         : std::string();
    dialog_.open(kind, origin_of(text_or_empty(webkit_web_view_get_uri(view_))),
                 text_or_empty(webkit_script_dialog_get_message(dialog)), default_text,
                 [this](bool confirmed, const std::string& text) { answer_script_dialog(confirmed, text); });
}

void WebKitPane::answer_script_dialog(bool confirmed, const std::string& text) {
    WebKitScriptDialog* dialog = std::exchange(script_dialog_, nullptr);
    if (!dialog) return;
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(dialog, confirmed);
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            if (confirmed) webkit_script_dialog_prompt_set_text(dialog, text.c_str());  // else null, as Cancel
            break;
        default:
            break;
    }
    guard_.dialog_closed();
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
}

void WebKitPane::close_script_dialog(bool leave_page) {
    dialog_.close(leave_page && script_dialog_ &&
                  webkit_script_dialog_get_dialog_type(script_dialog_) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM);
}

void WebKitPane::run_menu_item(MenuItem item, const std::string& uri) {
    switch (item) {
        case MenuItem::open_link:
            navigate(uri);
            return;
        case MenuItem::open_link_in_default_browser:
            show_status(status_.opened_in_default_browser(
                uri, desktop_.open_in_default_browser ? desktop_.open_in_default_browser(uri) : "no launcher"));
            return;
        case MenuItem::download_link:
        case MenuItem::save_image:
            gate_.user_acted();
            if (WebKitDownload* d = webkit_web_view_download_uri(view_, uri.c_str())) g_object_unref(d);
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
        default:
            return;
    }
}

void WebKitPane::print_with_dialog() {
    WebKitPrintOperation* op = webkit_print_operation_new(view_);
    // Print to File proposes the documents folder and the page's title, not
    // "output.pdf" in whatever folder the program was started from.
    GtkPrintSettings* settings = print_settings_ ? gtk_print_settings_copy(print_settings_) : gtk_print_settings_new();
    // The file of an earlier print would otherwise be proposed again, over the folder and name set
    // below.
    gtk_print_settings_unset(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
    if (desktop_.documents_folder)
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_DIR, desktop_.documents_folder().c_str());
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME,
                           file_name_for_title(text_or_empty(webkit_web_view_get_title(view_))).c_str());
    webkit_print_operation_set_print_settings(op, settings);
    // The operation keeps the settings.
    g_object_unref(settings);
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view_));
    // Waits until the user has answered. A widget in no window is its own toplevel, hence the
    // check before it is used as the parent.
    if (webkit_print_operation_run_dialog(op, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr) ==
        WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
        // The printer and its options stay for the next print.
        if (print_settings_) g_object_unref(print_settings_);
        // Takes the settings as the user left them, with a reference of their own because the
        // operation is let go below.
        print_settings_ = GTK_PRINT_SETTINGS(g_object_ref(webkit_print_operation_get_print_settings(op)));
    }
    g_object_unref(op);
}

std::string WebKitPane::location_url() const {
    if (status_.crashed()) return status_.last_committed();
    return text_or_empty(webkit_web_view_get_uri(view_));
}

}  // namespace orvanta
