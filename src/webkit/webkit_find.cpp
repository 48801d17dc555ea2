// Find in page and zoom for the WebKit pane.
#include <webkit2/webkit2.h>

#include <algorithm>

#include "webkit/webkit_pane.hpp"

namespace orvanta {

namespace {
constexpr guint32 find_options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
// The engine searches on from the page's selection, or from the top when
// there is none. Run in a script world of its own: the page's scripts can
// neither see it nor replace what it calls.
constexpr const char* clear_selection = "getSelection().removeAllRanges()";
constexpr const char* find_script_world = "orvanta-find";
// The match found is the page's selection, which the engine draws pale grey
// while the keyboard is in the find bar: among the marked matches it would
// not show. While the bar is open the selection is orange instead.
constexpr const char* selected_match_css =
    "::selection { background-color: rgb(255, 150, 50) !important; color: rgb(0, 0, 0) !important; }";
}  // namespace

struct WebKitPane::FindSignals {
    FindSignals(WebKitPane& pane, WebKitWebView* view)
        : pane(pane),
          controller(WEBKIT_FIND_CONTROLLER(g_object_ref(webkit_web_view_get_find_controller(view)))),
          content(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(view)))),
          selected_match(webkit_user_style_sheet_new(selected_match_css, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                     WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr)) {
        g_signal_connect(controller, "found-text", G_CALLBACK(found), &pane);
        g_signal_connect(controller, "failed-to-find-text", G_CALLBACK(failed), &pane);
    }
    ~FindSignals() {
        g_signal_handlers_disconnect_by_data(controller, &pane);
        g_object_unref(controller);
        g_object_unref(content);
        webkit_user_style_sheet_unref(selected_match);
    }
    void mark_selected_match(bool on) {
        if (on == marking) return;
        marking = on;
        if (on)
            webkit_user_content_manager_add_style_sheet(content, selected_match);
        else
            webkit_user_content_manager_remove_style_sheet(content, selected_match);
    }
    FindSignals(const FindSignals&) = delete;
    FindSignals& operator=(const FindSignals&) = delete;

    // A search reports how many matches it marked, or G_MAXUINT past the
    // limit it was given; a step reports 1.
    static void found(WebKitFindController*, guint matches, gpointer data) {
        static_cast<WebKitPane*>(data)->report_find_result(std::min(matches, find_count_limit + 1));
    }
    static void failed(WebKitFindController*, gpointer data) { static_cast<WebKitPane*>(data)->report_find_result(0); }

    WebKitPane& pane;
    WebKitFindController* controller;
    WebKitUserContentManager* content;
    WebKitUserStyleSheet* selected_match;
    bool marking = false;
};

void WebKitPane::FindSignalsDeleter::operator()(FindSignals* signals) const { delete signals; }

WebKitFindController* WebKitPane::find_controller() {
    if (!find_signals_) find_signals_.reset(new FindSignals(*this, view_));
    return find_signals_->controller;
}

void WebKitPane::find(std::string_view text) {
    WebKitFindController* controller = find_controller();
    find_signals_->mark_selected_match(true);
    webkit_web_view_evaluate_javascript(view_, clear_selection, -1, find_script_world, nullptr, nullptr, nullptr,
                                        nullptr);
    // Marking and counting is what takes the engine long: only up to the limit.
    webkit_find_controller_search(controller, std::string(text).c_str(), find_options, find_count_limit);
}

void WebKitPane::find_next() {
    if (find_signals_) webkit_find_controller_search_next(find_signals_->controller);
}

void WebKitPane::find_previous() {
    if (find_signals_) webkit_find_controller_search_previous(find_signals_->controller);
}

void WebKitPane::find_finish() {
    if (!find_signals_) return;
    webkit_find_controller_search_finish(find_signals_->controller);
    find_signals_->mark_selected_match(false);
}

double WebKitPane::zoom_level() const { return webkit_web_view_get_zoom_level(view_); }

void WebKitPane::set_zoom_level(double level) { webkit_web_view_set_zoom_level(view_, level); }

}  // namespace orvanta
