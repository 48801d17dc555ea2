#include "webkit/webkit_engine.hpp"

#include <glib.h>
#include <webkit2/webkit2.h>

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

WebKitWebContext* web_engine_context() {
    configure_web_engine(true);  // set up already, unless a caller forgot: then never outside the sandbox
    return web_context();
}

WebKitWebView* new_web_view(WebKitWebView* related) {
    GtkWidget* made = related ? webkit_web_view_new_with_related_view(related)
                              : webkit_web_view_new_with_context(web_engine_context());
    WebKitWebView* view = WEBKIT_WEB_VIEW(g_object_ref_sink(made));
    // Without a compositing window manager the accelerated path leaves parts
    // of the page unpainted after a window above it closes; the plain path
    // repaints from its own backing store.
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    return view;
}

WebKitWebView* engine_view_or_null(void* view) {
    return view && WEBKIT_IS_WEB_VIEW(view) ? WEBKIT_WEB_VIEW(view) : nullptr;
}

}  // namespace orvanta
