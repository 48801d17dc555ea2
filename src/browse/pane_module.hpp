#pragma once
// Loads the WebKit pane module that lies beside the program.
#include <filesystem>
#include <functional>
#include <memory>

#include "browse/pane_widget.hpp"

namespace orvanta {

inline constexpr const char* webkit_module_name = "orvanta-webkit.so";

// A factory that makes WebKit panes. The module is loaded on the first call;
// when it cannot be, the program says why on standard error and ends.
std::function<std::unique_ptr<PaneWidget>()> webkit_pane_factory(std::filesystem::path program_folder);

}  // namespace orvanta

// The module's one symbol; the caller owns the pane.
extern "C" orvanta::PaneWidget* orvanta_make_webkit_pane();
