#pragma once
// Which panes share a web process. A shared process costs less memory and
// CPU time at start, but when it crashes every pane it served shows the
// crash page (Refresh brings each back).
#include <optional>

namespace orvanta {

enum class WebProcessModel {
    one_per_pane,  // five processes
    shops_share,   // Home alone, the four shops in one: two processes
    all_share,     // one process
};

// The pane whose web process pane `pane` (0..4) joins; nothing for a process of its own.
std::optional<int> web_process_partner(int pane, WebProcessModel model);

}  // namespace orvanta
