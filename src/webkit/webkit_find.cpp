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
// Run as an async function with the argument `room`, the top part of the
// view (0..1) the match is to lie in: where it does not, the page scrolls to
// put it in the middle of that part, as far as it scrolls.
constexpr const char* match_into_room = R"js(
const s = getSelection();
if (!s.rangeCount) return;
const r = s.getRangeAt(0).getBoundingClientRect();
if (!r.width && !r.height) return;
const height = innerHeight * Math.min(Math.max(Number(room) || 0, 0), 1);
if (r.top >= 0 && r.bottom <= height) return;
window.scrollBy(0, r.top - Math.max(0, (height - r.height) / 2));
)js";
// The match found is the page's selection, which the engine draws pale grey
// while the keyboard is in the find bar: among the marked matches it would
// not show. While the bar is open the selection is orange instead.
constexpr const char* selected_match_css =
    "::selection { background-color: rgb(255, 150, 50) !important; color: rgb(0, 0, 0) !important; }";
// A page no taller than the pane cannot scroll a match out from under what
// covers the pane's lower part: until the find ends, the page gets that much
// blank room below its end.
constexpr const char* room_below_css = ":root::after { content: \"\"; display: block; height: 100vh; }";
}  // namespace

struct WebKitPane::FindSignals {
    FindSignals(WebKitPane& pane, WebKitWebView* view)
        : pane(pane),
          controller(WEBKIT_FIND_CONTROLLER(g_object_ref(webkit_web_view_get_find_controller(view)))),
          content(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(view)))),
          selected_match(webkit_user_style_sheet_new(selected_match_css, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                     WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr)),
          room_below(webkit_user_style_sheet_new(room_below_css, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                 WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr)) {
        g_signal_connect(controller, "found-text", G_CALLBACK(found), &pane);
        g_signal_connect(controller, "failed-to-find-text", G_CALLBACK(failed), &pane);
    }
    ~FindSignals() {
        g_signal_handlers_disconnect_by_data(controller, &pane);
        g_object_unref(controller);
        g_object_unref(content);
        webkit_user_style_sheet_unref(selected_match);
        webkit_user_style_sheet_unref(room_below);
    }
    void mark_selected_match(bool on) {
        if (on == marking) return;
        marking = on;
        if (on)
            webkit_user_content_manager_add_style_sheet(content, selected_match);
        else
            webkit_user_content_manager_remove_style_sheet(content, selected_match);
    }
    void give_room_below(bool on) {
        if (on == room) return;
        room = on;
        if (on)
            webkit_user_content_manager_add_style_sheet(content, room_below);
        else
            webkit_user_content_manager_remove_style_sheet(content, room_below);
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
    WebKitUserStyleSheet* room_below;
    bool marking = false;
    bool room = false;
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
    find_signals_->give_room_below(false);
}

void WebKitPane::show_match_within_top(double fraction) {
    find_controller();
    find_signals_->give_room_below(true);
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "room", "d", fraction);
    webkit_web_view_call_async_javascript_function(view_, match_into_room, -1, g_variant_dict_end(&arguments),
                                                   find_script_world, nullptr, nullptr, nullptr, nullptr);
}

double WebKitPane::zoom_level() const { return webkit_web_view_get_zoom_level(view_); }

void WebKitPane::set_zoom_level(double level) { webkit_web_view_set_zoom_level(view_, level); }

}  // namespace orvanta
