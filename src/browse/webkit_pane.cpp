#include "browse/webkit_pane.hpp"

#include <glib.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "browse/address_text.hpp"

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

const char* crash_page =
    "<!doctype html><html><head><meta charset='utf-8'><title>Page stopped</title></head>"
    "<body style='font-family:sans-serif;margin:3em'><h2>This page stopped working.</h2>"
    "<p>The process that showed it ended unexpectedly. Press Refresh to load it again.</p></body></html>";
}  // namespace

// Signal handlers, one per WebKit signal, each translating it for the pane.
struct WebKitPane::Signals {
    static void load_changed(WebKitWebView* v, WebKitLoadEvent ev, gpointer data) {
        auto* self = static_cast<WebKitPane*>(data);
        const std::string uri = text_or_empty(webkit_web_view_get_uri(v));
        LoadStatus& status = self->status_;
        switch (ev) {
            case WEBKIT_LOAD_STARTED:
                self->show_status(status.started(uri));
                break;
            case WEBKIT_LOAD_REDIRECTED:
                self->show_status(status.redirected(uri));
                break;
            case WEBKIT_LOAD_COMMITTED:
                self->show_status(status.committed(uri));
                break;
            case WEBKIT_LOAD_FINISHED:
                self->show_status(status.finished());
                break;
        }
        self->report_load_progress(v);
    }

    static gboolean load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
        auto* self = static_cast<WebKitPane*>(data);
        const bool cancelled =
            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
        self->show_status(self->status_.failed(text_or_empty(uri),
                                               cancelled ? LoadStatus::Failure::cancelled : LoadStatus::Failure::error,
                                               text_or_empty(error->message)));
        return FALSE;  // the engine shows its own error page
    }

    static void progress(WebKitWebView* v, GParamSpec*, gpointer data) {
        static_cast<WebKitPane*>(data)->report_load_progress(v);
    }

    static void is_loading(WebKitWebView* v, GParamSpec*, gpointer data) {
        static_cast<WebKitPane*>(data)->status_.loading_changed(webkit_web_view_is_loading(v),
                                                                webkit_web_view_get_estimated_load_progress(v));
    }

    static void mouse_target(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data) {
        auto* self = static_cast<WebKitPane*>(data);
        const char* link = webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit)
                                                                          : nullptr;
        self->report_status(link ? std::string(link) : self->status_.text());
    }

    // target=_blank links and window.open: open the address in this pane.
    static GtkWidget* create(WebKitWebView* v, WebKitNavigationAction* action, gpointer) {
        WebKitURIRequest* req = webkit_navigation_action_get_request(action);
        if (const char* uri = req ? webkit_uri_request_get_uri(req) : nullptr; uri && *uri)
            webkit_web_view_load_uri(v, uri);
        return nullptr;
    }

    static void terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
        auto* self = static_cast<WebKitPane*>(data);
        self->show_status(self->status_.web_process_ended());
        // The engine sends no FINISHED after a crash: end the busy state here,
        // then show a page that says what happened, from an idle callback.
        self->report_progress(100, 100);
        if (self->crash_page_source_ == 0) {
            self->crash_page_source_ = g_idle_add(
                [](gpointer data) -> gboolean {
                    auto* pane = static_cast<WebKitPane*>(data);
                    pane->crash_page_source_ = 0;
                    if (pane->status_.crashed())
                        webkit_web_view_load_alternate_html(pane->view_, crash_page, "about:blank", nullptr);
                    return G_SOURCE_REMOVE;
                },
                self);
        }
    }
};

WebKitPane::WebKitPane() {
    configure_web_engine(true);  // set up already, unless a caller forgot: then never outside the sandbox
    // Each pane has a web process of its own: a crash takes one pane, not five.
    GtkWidget* w = webkit_web_view_new_with_context(web_context());
    view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(w));
    widget_ = Glib::wrap(w);
    // Without a compositing window manager the accelerated path leaves parts
    // of the page unpainted after a window above it closes; the plain path
    // repaints from its own backing store.
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view_),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    g_signal_connect(view_, "load-changed", G_CALLBACK(Signals::load_changed), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(Signals::load_failed), this);
    g_signal_connect(view_, "notify::estimated-load-progress", G_CALLBACK(Signals::progress), this);
    g_signal_connect(view_, "notify::is-loading", G_CALLBACK(Signals::is_loading), this);
    g_signal_connect(view_, "mouse-target-changed", G_CALLBACK(Signals::mouse_target), this);
    g_signal_connect(view_, "create", G_CALLBACK(Signals::create), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(Signals::terminated), this);
}

WebKitPane::~WebKitPane() {
    if (crash_page_source_) g_source_remove(crash_page_source_);
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_unref(view_);
}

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
    status_.load_requested();
    webkit_web_view_load_uri(view_, uri->c_str());
}

void WebKitPane::go_back() {
    if (webkit_web_view_can_go_back(view_)) status_.load_requested();
    webkit_web_view_go_back(view_);
}
void WebKitPane::go_forward() {
    if (webkit_web_view_can_go_forward(view_)) status_.load_requested();
    webkit_web_view_go_forward(view_);
}
void WebKitPane::stop() { webkit_web_view_stop_loading(view_); }

void WebKitPane::refresh() {
    const bool crashed = status_.crashed();
    status_.load_requested();
    if (crashed && !status_.last_committed().empty()) {
        // The crash page stands in for the page that was shown: load that again.
        webkit_web_view_load_uri(view_, status_.last_committed().c_str());
        return;
    }
    webkit_web_view_reload(view_);
}

void WebKitPane::print_with_dialog() {
    WebKitPrintOperation* op = webkit_print_operation_new(view_);
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view_));
    webkit_print_operation_run_dialog(op, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
    g_object_unref(op);
}

std::string WebKitPane::location_url() const {
    if (status_.crashed()) return status_.last_committed();
    return text_or_empty(webkit_web_view_get_uri(view_));
}

}  // namespace orvanta
