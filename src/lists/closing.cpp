#include "lists/closing.hpp"

namespace orvanta {

namespace {
// "ITEMS to Trade and My Wish List", the lists that changed.
std::string changed_lists(UnsavedLists unsaved) {
    std::string lists;
    if (unsaved.trade) lists = trade_list_heading;
    if (unsaved.wish) lists += (lists.empty() ? "" : " and ") + std::string(wish_list_heading);
    return lists;
}
}  // namespace

std::optional<std::string> close_question(UnsavedLists unsaved) {
    if (!unsaved.any()) return std::nullopt;
    return "Save the changes to " + changed_lists(unsaved) + " before closing?";
}

std::optional<std::string> logout_hold_reason(UnsavedLists unsaved) {
    if (!unsaved.any()) return std::nullopt;
    return "Changes to " + changed_lists(unsaved) + " are not saved";
}

}  // namespace orvanta
