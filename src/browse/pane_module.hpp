#pragma once
// Loads the module that holds the engine's panes: beside the program, or in
// the installed lib folder. The window knows panes only by this seam, so a
// second web engine would be a second module with the same two symbols.
#include <filesystem>
#include <functional>
#include <memory>

#include "browse/pane_widget.hpp"

namespace orvanta {

// The module the program ships: its panes are WebKitGTK's.
inline constexpr const char* pane_module_name = "orvanta-webkit.so";

// Where the engine keeps cookies, site storage and its cache; empty: nowhere on disk.
struct WebEngineFolders {
    std::filesystem::path data;
    std::filesystem::path cache;
};

// A factory that makes the module's panes, each with a web process of its
// own or sharing that of a pane the factory made before. The module is
// loaded, and the engine set up with these folders, on the first call, with
// the web sandbox when sandbox_usable() says one can start; when the module
// cannot be loaded, the program says why on standard error and ends.
using PaneFactory = std::function<std::unique_ptr<PaneWidget>(PaneWidget* share_process_with)>;
PaneFactory pane_module_factory(std::filesystem::path module_file, WebEngineFolders folders,
                                std::function<bool()> sandbox_usable);

}  // namespace orvanta

// The module's symbols: the engine's set-up, called once before the first
// pane, and the pane maker (`related`: the engine view of a pane whose web
// process the new one shares, or null); the caller owns the pane.
extern "C" void orvanta_set_up_engine(bool sandbox, const char* data_folder, const char* cache_folder);
extern "C" orvanta::PaneWidget* orvanta_make_pane(void* related);
