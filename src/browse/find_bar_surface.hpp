#pragma once
// What finding text needs of the find bar: show it over the page, read its
// text, show what was found and, for the four shops, one button per shop.
// The toolkit's bar implements it; tests record what it is told.
#include <string>
#include <vector>

namespace orvanta {

// A shop's button in the find bar: its text ("SwagVault 3") and its tooltip,
// which says what the text means and what a click does.
struct ShopButton {
    std::string text;
    std::string tooltip;
    bool operator==(const ShopButton&) const = default;
};

class FindBarSurface {
public:
    virtual ~FindBarSurface() = default;
    // Over the bottom of the current page's pane; the cursor in the bar's
    // text, all of it selected.
    virtual void show_find_bar() = 0;
    // `focus_page`: the user closed the bar, so the page under it takes the keys.
    virtual void hide_find_bar(bool focus_page) = 0;
    virtual std::string find_text() const = 0;
    virtual void show_find_result(const std::string& text, bool not_found) = 0;
    // Finding in all four shops: one button per shop, in tab order, with
    // its count ("SwagVault 3"); hiding them is the one-page find again.
    virtual void show_shop_buttons(const std::vector<ShopButton>& buttons) = 0;
    virtual void hide_shop_buttons() = 0;
    virtual void select_page(int page) = 0;  // as a click on its tab
};

}  // namespace orvanta
