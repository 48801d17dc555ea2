// Entry points of the loadable WebKit pane module: the program loads it once
// its window is on screen, so that the engine's libraries do not hold up the
// first window.
#include "browse/pane_module.hpp"
#include "webkit/webkit_engine.hpp"
#include "webkit/webkit_pane.hpp"

extern "C" void orvanta_set_up_engine(bool sandbox, const char* data_folder, const char* cache_folder) {
    orvanta::configure_web_engine(sandbox, data_folder ? data_folder : "", cache_folder ? cache_folder : "");
}

extern "C" orvanta::PaneWidget* orvanta_make_pane(void* related) {
    return new orvanta::WebKitPane(orvanta::desktop_of_the_user(), orvanta::engine_view_or_null(related));
}
