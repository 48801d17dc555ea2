#pragma once
// Find one text in the four shops' pages at once, one of FindRules' two
// modes. Plain C++: the bar is reached through FindBarSurface, the pages
// through BrowserPane.
//
// Every shop's page is searched as the user types; the bar shows one count
// per shop ("SwagVault 3", "…" while its page loads or is being counted,
// "–" after its page failed, "1000+" past the count limit). Next and
// previous step through the matches of the shop on screen and then on to
// the next shop that has any, wrapping from the last shop to the first; the
// bar stays open across tab switches, as the steps switch tabs themselves.
#include <array>
#include <deque>
#include <optional>
#include <string>

#include "browse/browser_pane.hpp"
#include "browse/find_bar_surface.hpp"

namespace orvanta {

inline constexpr int shop_count = 4;  // the seller pages 1..4, in tab order

// What one shop's page says about the text.
struct ShopCount {
    enum class State {
        no_text,   // nothing to find
        counting,  // the page loads, or the engine counts
        failed,    // the page did not load
        counted,
    };
    State state = State::no_text;
    unsigned matches = 0;  // when counted; past the pane's count limit, one more
};

// Shop 0..3 (page 1..4) and a match of it from 1; match 0 is on that shop's
// page before any of its matches, shop -1 on a page that is no shop's.
struct ShopPlace {
    int shop = -1;
    unsigned match = 0;
    bool operator==(const ShopPlace&) const = default;
};

// The match Next (`forward`) or Previous goes to from `from`: the next match
// of the same shop, else the first (last) match of the next (previous) shop
// that has counted matches, wrapping round the four; nothing when no shop
// has any. Past the count limit only the first 1,000 are stepped through.
std::optional<ShopPlace> step_across_shops(const std::array<ShopCount, shop_count>& counts, ShopPlace from,
                                           bool forward);

// "SwagVault 3", "EGRICH …", "BroGame –", "MySuperSales 1000+", the caption alone without a text.
std::string shop_button_text(const std::string& caption, const ShopCount& count);
// What the button's text means and what a click does: "SwagVault: 3 matches;
// click to show the first", "EGRICH: still loading; click to show its page".
std::string shop_button_tooltip(const std::string& caption, const ShopCount& count);

class ShopFind {
public:
    // `panes`: the panes of pages 1..4. `captions`: their tabs' captions.
    ShopFind(FindBarSurface& bar, const std::array<BrowserPane*, shop_count>& panes,
             const std::array<std::string, shop_count>& captions);
    // The pane of shop `shop` (0..3), for panes made after the search.
    void set_pane(int shop, BrowserPane* pane) { shops_.at(shop).pane = pane; }

    // Opens the bar in this mode on the current page (0..8) and searches the bar's text.
    void open(int current_page);
    void close();  // by the user: every mark goes and the bar closes
    void leave();  // back to the one-page find: the marks go, the bar stays
    bool is_open() const { return open_; }

    void text_changed();
    void next(int current_page);
    void previous(int current_page);
    void show_shop(int shop);                   // a click on a shop's button: its tab and first match
    void show_match(int shop, unsigned match);  // its tab and its match `match` (from 1)
    void page_switched(int page);               // the bar goes along; steps go on from the new page
    void prices_requested();                    // US or EU Prices: every count afresh
    void pane_clicked(const BrowserPane* pane);
    // While the lower part of the shops' panes is covered (the price board
    // lies there), each match shown is scrolled into the top `fraction` of
    // its pane once the engine has selected it; nothing: as the engine shows it.
    void keep_matches_within_top(std::optional<double> fraction) { room_ = fraction; }

    // What the panes report, whether or not the bar is open.
    void found(const BrowserPane* pane, unsigned matches);
    void load_state(const BrowserPane* pane, LoadState state);

    const std::array<ShopCount, shop_count>& counts() const { return counts_; }
    ShopPlace place() const { return place_; }

private:
    enum class Asked { count, step };
    struct Shop {
        BrowserPane* pane = nullptr;
        std::deque<Asked> asked;  // answers still to come, oldest first
        bool loading = false;     // searched once its page has loaded
        bool failed = false;      // its page did not load: nothing to search
        bool recount = false;     // the text changed while a count was out
        bool marked = false;      // searched since the last finish: the pane may show marks of ours
        std::optional<double> room;  // where the match shown goes once the engine has answered
    };
    int shop_of(const BrowserPane* pane) const;
    void count(int shop);
    void ask_count(int shop);
    void go_to(ShopPlace target);
    void step(int current_page, bool forward);
    void follow_page(int current_page);
    void unmark_all();
    void show_counts();
    void show_result();

    FindBarSurface& bar_;
    std::array<Shop, shop_count> shops_;
    std::array<std::string, shop_count> captions_;
    std::array<ShopCount, shop_count> counts_{};
    std::string text_;
    ShopPlace place_;
    bool open_ = false;
    bool selecting_ = false;  // the page switch is our own
    std::optional<double> room_;
};

}  // namespace orvanta
