#pragma once
// Closing the program while a list holds changes its SAVE has not written:
// which lists the question names, and what each answer leads to. Plain C++.
#include <optional>
#include <string>

namespace orvanta {

inline constexpr const char* trade_list_heading = "ITEMS to Trade";
inline constexpr const char* wish_list_heading = "My Wish List";

struct UnsavedLists {
    bool trade = false, wish = false;
    bool any() const { return trade || wish; }
    bool operator==(const UnsavedLists&) const = default;
};

// "Save the changes to ITEMS to Trade and My Wish List before closing?",
// naming only the lists that changed; none when closing loses nothing.
std::optional<std::string> close_question(UnsavedLists unsaved);

// Why the program holds up a desktop logout: "Changes to My Wish List are
// not saved"; none when nothing would be lost.
std::optional<std::string> logout_hold_reason(UnsavedLists unsaved);

// The close box's buttons, in the order they stand; Cancel is the default,
// and a box closed any other way (Esc, its own close button, a signal that
// ends the program) is Cancel too.
enum class CloseAnswer { save, close_without_saving, cancel };
inline constexpr const char* close_save_caption = "Save";
inline constexpr const char* close_discard_caption = "Close without Saving";
inline constexpr const char* close_cancel_caption = "Cancel";

}  // namespace orvanta
