/*
 * Picks a lower-numbered pane to join, never a chain: under shops_share, panes 2 and up join 1,
 * while 0 and 1 get nothing.
 */
#include "browse/web_process_model.hpp"

namespace orvanta {

std::optional<int> web_process_partner(int pane, WebProcessModel model) {
    switch (model) {
        case WebProcessModel::one_per_pane:
            return std::nullopt;
        case WebProcessModel::shops_share:
            if (pane >= 2) return 1;
            return std::nullopt;
        case WebProcessModel::all_share:
            if (pane >= 1) return 0;
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace orvanta
