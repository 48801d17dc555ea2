#pragma once
// The engine's set-up for the process: one web context for every pane.
#include <string>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace orvanta {

// Sets up the engine for the process: the web-process sandbox on or off (the
// caller tried whether one can start), no accelerated compositing, how the
// engine keeps memory, and where it keeps cookies, site storage and its cache
// (nowhere on disk when no folder is given). Runs once, before the first pane
// is made: starting the engine is left until then, so it does not hold up the
// first window. Later calls change nothing.
void configure_web_engine(bool sandbox, const std::string& data_folder = {}, const std::string& cache_folder = {});

// The context configure_web_engine made; made with the sandbox on if it was never called.
WebKitWebContext* web_engine_context();

// A new view on that context, with a web process of its own or, with
// `related`, sharing that view's, and the settings every pane shares; the
// caller holds the one reference.
WebKitWebView* new_web_view(WebKitWebView* related = nullptr);

// `view` when it is an engine view, else null.
WebKitWebView* engine_view_or_null(void* view);

}  // namespace orvanta
