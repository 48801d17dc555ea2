#include "browse/find_rules.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_pane.hpp"

using namespace orvanta;
using orvanta::test::CallLog;
using orvanta::test::RecordingPane;

namespace {

using State = ShopCount::State;
constexpr ShopCount loading{State::counting, 0};
constexpr ShopCount failed{State::failed, 0};
constexpr ShopCount counted(unsigned n) { return {State::counted, n}; }

struct StepCase {
    const char* what;
    std::array<ShopCount, shop_count> counts;
    ShopPlace from;
    bool forward;
    std::optional<ShopPlace> to;
};

TEST(StepAcrossShops, GoesThroughEachShopThenOnToTheNextThatHasMatches) {
    const auto none = std::nullopt;
    const StepCase cases[] = {
        {"next within a shop", {counted(3), counted(0), counted(5), counted(1)}, {0, 1}, true, ShopPlace{0, 2}},
        {"past the last match, on over a shop with none",
         {counted(3), counted(0), counted(5), counted(1)},
         {0, 3},
         true,
         ShopPlace{2, 1}},
        {"from the last shop round to the first",
         {counted(3), counted(0), counted(5), counted(1)},
         {3, 1},
         true,
         ShopPlace{0, 1}},
        {"previous within a shop", {counted(3), counted(0), counted(5), counted(1)}, {2, 4}, false, ShopPlace{2, 3}},
        {"before the first match, back to the last match of the shop before",
         {counted(3), counted(0), counted(5), counted(1)},
         {2, 1},
         false,
         ShopPlace{0, 3}},
        {"from the first shop back round to the last",
         {counted(3), counted(0), counted(5), counted(2)},
         {0, 1},
         false,
         ShopPlace{3, 2}},
        {"on a shop's page before its matches: its first",
         {counted(3), counted(0), counted(5), counted(1)},
         {2, 0},
         true,
         ShopPlace{2, 1}},
        {"on a shop's page before its matches, back: the shop before",
         {counted(3), counted(0), counted(5), counted(1)},
         {2, 0},
         false,
         ShopPlace{0, 3}},
        {"on a shop with none: the next that has some",
         {counted(0), counted(0), counted(5), counted(1)},
         {1, 0},
         true,
         ShopPlace{2, 1}},
        {"from a page that is no shop's: the first shop's first",
         {counted(0), counted(2), counted(5), counted(1)},
         {-1, 0},
         true,
         ShopPlace{1, 1}},
        {"from a page that is no shop's, back: the last shop's last",
         {counted(4), counted(2), counted(5), counted(0)},
         {-1, 0},
         false,
         ShopPlace{2, 5}},
        {"one shop alone: round to its own first",
         {counted(0), counted(2), counted(0), counted(0)},
         {1, 2},
         true,
         ShopPlace{1, 1}},
        {"one shop alone, back: round to its own last",
         {counted(0), counted(2), counted(0), counted(0)},
         {1, 1},
         false,
         ShopPlace{1, 2}},
        {"a single match: stays on it",
         {counted(0), counted(1), counted(0), counted(0)},
         {1, 1},
         true,
         ShopPlace{1, 1}},
        {"all zero: nowhere", {counted(0), counted(0), counted(0), counted(0)}, {1, 0}, true, none},
        {"all zero, back: nowhere", {counted(0), counted(0), counted(0), counted(0)}, {-1, 0}, false, none},
        {"a shop still loading is passed over",
         {counted(1), loading, counted(2), counted(0)},
         {0, 1},
         true,
         ShopPlace{2, 1}},
        {"a failed shop is passed over, back",
         {counted(1), failed, counted(2), counted(0)},
         {2, 1},
         false,
         ShopPlace{0, 1}},
        {"on a shop whose count is still out: the next one's",
         {counted(1), loading, counted(2), counted(0)},
         {1, 0},
         true,
         ShopPlace{2, 1}},
        {"everything loading: nowhere", {loading, loading, failed, loading}, {0, 0}, true, none},
        {"past the limit: the 1,000th is the last stepped to",
         {counted(1001), counted(0), counted(2), counted(0)},
         {0, 999},
         true,
         ShopPlace{0, 1000}},
        {"past the limit: after the 1,000th the next shop",
         {counted(1001), counted(0), counted(2), counted(0)},
         {0, 1000},
         true,
         ShopPlace{2, 1}},
        {"past the limit, back into it: the 1,000th",
         {counted(1001), counted(0), counted(2), counted(0)},
         {2, 1},
         false,
         ShopPlace{0, 1000}},
        {"exactly 1,000: all of them",
         {counted(1000), counted(0), counted(0), counted(0)},
         {0, 999},
         true,
         ShopPlace{0, 1000}},
        {"a count that shrank under the place: back to its new last",
         {counted(3), counted(0), counted(0), counted(0)},
         {0, 7},
         false,
         ShopPlace{0, 3}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto to = step_across_shops(c.counts, c.from, c.forward);
        ASSERT_EQ(to.has_value(), c.to.has_value());
        if (to) {
            EXPECT_EQ(to->shop, c.to->shop);
            EXPECT_EQ(to->match, c.to->match);
        }
    }
}

TEST(ShopButtonText, NamesTheShopAndItsCount) {
    EXPECT_EQ(shop_button_text("SwagVault", counted(3)), "SwagVault 3");
    EXPECT_EQ(shop_button_text("EGRICH", counted(0)), "EGRICH 0");
    EXPECT_EQ(shop_button_text("BroGame", counted(1000)), "BroGame 1000");
    EXPECT_EQ(shop_button_text("BroGame", counted(1001)), "BroGame 1000+");
    EXPECT_EQ(shop_button_text("MySuperSales", loading), "MySuperSales \u2026");
    EXPECT_EQ(shop_button_text("MySuperSales", failed), "MySuperSales \u2013");
    EXPECT_EQ(shop_button_text("SwagVault", {}), "SwagVault");
}

TEST(ShopButtonTooltip, SaysWhatTheCountMeansAndWhatAClickDoes) {
    const std::pair<ShopCount, const char*> cases[] = {
        {counted(3), "SwagVault: 3 matches; click to show the first"},
        {counted(1), "SwagVault: 1 match; click to show it"},
        {counted(0), "SwagVault: no matches; click to show its page"},
        {counted(1000), "SwagVault: 1000 matches; click to show the first"},
        {counted(1001), "SwagVault: more than 1000 matches; click to show the first"},
        {loading, "SwagVault: still loading; click to show its page"},
        {failed, "SwagVault: the page did not load; click to show its page"},
        {{}, "SwagVault: click to show its page"},
    };
    for (const auto& [count, tooltip] : cases) EXPECT_EQ(shop_button_tooltip("SwagVault", count), tooltip);
}

// The bar, telling in words what it is asked to show, into the log the
// panes write to; the result and the buttons only when they change.
struct RecordingBar : FindBarSurface {
    explicit RecordingBar(std::shared_ptr<CallLog> log, int& page) : log(std::move(log)), page(page) {}
    void show_find_bar() override { log->push_back("bar shown"); }
    void hide_find_bar(bool focus_page) override {
        log->push_back(focus_page ? "bar closed, page focused" : "bar hidden");
    }
    std::string find_text() const override { return text; }
    void show_find_result(const std::string& t, bool not_found) override {
        const std::string shown = "result \"" + t + "\"" + (not_found ? " red" : "");
        if (shown != result) log->push_back(result = shown);
    }
    void show_shop_buttons(const std::vector<ShopButton>& shops) override {
        std::string shown = "buttons";
        for (const ShopButton& b : shops) shown += (shown == "buttons" ? " " : " | ") + b.text;
        if (shown != buttons) log->push_back(buttons = shown);
    }
    void hide_shop_buttons() override {
        if (buttons != "no buttons") log->push_back(buttons = "no buttons");
    }
    void select_page(int p) override {
        page = p;
        log->push_back("tab " + std::to_string(p));
    }
    std::shared_ptr<CallLog> log;
    int& page;
    std::string text, result = "result \"\"", buttons = "no buttons";
};

// The price board, telling in words what it is asked to show.
struct RecordingBoard : BoardSurface {
    explicit RecordingBoard(std::shared_ptr<CallLog> log) : log(std::move(log)) {}
    void show_board(const std::string& text) override { log->push_back("board for " + text); }
    void hide_board() override { log->push_back("board closed"); }
    void shop_loading(int shop) override { log->push_back("shop " + std::to_string(shop) + " loading"); }
    void shop_failed(int shop) override { log->push_back("shop " + std::to_string(shop) + " failed"); }
    void shop_read(int shop, const RowsRead& rows) override {
        const auto* read = std::get_if<PageRows>(&rows);
        log->push_back("shop " + std::to_string(shop) +
                       " read: " + (read ? std::to_string(read->rows.size()) + " rows" : std::string("none")));
    }
    std::shared_ptr<CallLog> log;
};

struct World {
    World() {
        for (int p = 0; p < find_pane_count; ++p) {
            panes[p] = std::make_unique<RecordingPane>(p, log);
            RecordingPane* pane = panes[p].get();
            find.set_pane(p, pane);
            pane->on_find_result = [this, pane](unsigned n) { find.found(pane, n); };
            pane->on_load_state = [this, pane](LoadState state, const std::string&) { find.load_state(pane, state); };
        }
    }
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    int page = 0;  // the current page: the user's switches and the bar's
    RecordingBar bar{log, page};
    RecordingBoard board{log};
    FindRules find{bar, {"SwagVault", "EGRICH", "MySuperSales", "BroGame"}, &board};
    std::array<std::unique_ptr<RecordingPane>, find_pane_count> panes;
};

// One command of the user or report of a pane.
struct Step {
    std::string name;
    std::function<void(World&)> apply;
};
Step open_on(int page) {
    return {"Ctrl+F on page " + std::to_string(page), [=](World& w) {
                w.page = page;
                w.find.open(page);
            }};
}
Step shops_on(int page) {
    return {"Ctrl+Shift+F on page " + std::to_string(page), [=](World& w) {
                w.page = page;
                w.find.open_in_shops(page);
            }};
}
Step toggle(bool on) {
    return {on ? "toggle on" : "toggle off", [=](World& w) { w.find.set_all_shops(w.page, on); }};
}
Step type(std::string text) {
    return {"type " + text, [=](World& w) {
                w.bar.text = text;
                w.find.text_changed();
            }};
}
Step next() {
    return {"next", [](World& w) { w.find.next(w.page); }};
}
Step previous() {
    return {"previous", [](World& w) { w.find.previous(w.page); }};
}
Step esc() {
    return {"Esc", [](World& w) { w.find.close(); }};
}
Step switch_to(int page) {
    return {"tab " + std::to_string(page) + " by hand", [=](World& w) {
                w.page = page;
                w.find.page_switched(page);
            }};
}
Step click(int page) {
    return {"click in page " + std::to_string(page), [=](World& w) { w.find.clicked(w.panes[page].get()); }};
}
Step button(int shop) {
    return {"button of shop " + std::to_string(shop), [=](World& w) { w.find.show_shop(shop); }};
}
Step prices() {
    return {"US Prices", [](World& w) { w.find.prices_requested(); }};
}
Step answer(int page, unsigned matches) {
    return {"pane " + std::to_string(page) + " answers " + std::to_string(matches),
            [=](World& w) { w.panes[page]->raise_find_result(matches); }};
}
Step load(int page, LoadState state) {
    const char* what = state == LoadState::started  ? " starts a load"
                       : state == LoadState::failed ? " fails"
                                                    : " loaded";
    return {"page " + std::to_string(page) + what, [=](World& w) { w.panes[page]->raise_load_state(state); }};
}
Step progress(int page, std::optional<double> fraction) {
    return {"page " + std::to_string(page) + " progress", [=](World& w) {
                w.panes[page]->progress = fraction;
                w.find.progress(w.panes[page].get());
            }};
}
Step compare() {
    return {"Compare prices", [](World& w) { w.find.toggle_board(w.page); }};
}
Step close_board() {
    return {"Esc in the board", [](World& w) { w.find.close_board(); }};
}
// Page `page` answers its oldest read with `rows` rows, or with why it has none.
Step rows(int page, std::size_t count) {
    return {"page " + std::to_string(page) + " sends " + std::to_string(count) + " rows", [=](World& w) {
                PageRows read;
                read.rows.resize(count);
                if (!w.panes[page]->answer_rows(read)) w.log->push_back("no read out");
            }};
}
Step rows_failed(int page) {
    return {"page " + std::to_string(page) + " could not be read",
            [=](World& w) { w.panes[page]->answer_rows(RowsFailure::script); }};
}
Step board_line(int shop, unsigned first_match) {
    return {"board line of shop " + std::to_string(shop),
            [=](World& w) { w.find.show_board_match(shop, first_match); }};
}
Step board_at_start() {
    return {"board open at the last close", [](World& w) { w.find.open_board_once_started(); }};
}

// F3 and Ctrl+G on the current page: stepped, or passed on to the page.
Step step_keys() {
    return {"F3 taken?",
            [](World& w) { w.log->push_back(w.find.takes_step_keys(w.page) ? "keys taken" : "keys passed on"); }};
}

struct Case {
    const char* name;
    std::vector<std::pair<Step, std::string>> steps;  // each step and what it gives, in words
};

std::string joined(const CallLog& log) {
    std::string text;
    for (const auto& entry : log) text += (text.empty() ? "" : "; ") + entry;
    return text;
}

const std::string counting = "buttons SwagVault \u2026 | EGRICH \u2026 | MySuperSales \u2026 | BroGame \u2026";
const std::string asked_all = "pane1 find argent; pane2 find argent; pane3 find argent; pane4 find argent";
const std::string finished_all = "pane1 find_finish; pane2 find_finish; pane3 find_finish; pane4 find_finish";

// Opened in the shops on `page` with "argent" typed, and the four counts in.
std::vector<std::pair<Step, std::string>> counted_on(int page, std::array<unsigned, shop_count> counts,
                                                     std::vector<std::pair<Step, std::string>> then) {
    std::vector<std::pair<Step, std::string>> steps{{type("argent"), ""}, {shops_on(page), "*"}};
    for (int s = 0; s < shop_count; ++s) steps.push_back({answer(s + 1, counts[s]), "*"});
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
}

}  // namespace

TEST(FindRules, EventSequencesGiveWhatTheBarAndThePanesAreTold) {
    const Case cases[] = {
        {"the shops are searched as the text is typed, each count shown as it comes; no tab switches",
         {{shops_on(0), "bar shown; buttons SwagVault | EGRICH | MySuperSales | BroGame"},
          {type("argent"), asked_all + "; " + counting},
          {answer(3, 5), "buttons SwagVault \u2026 | EGRICH \u2026 | MySuperSales 5 | BroGame \u2026"},
          {answer(1, 3), "buttons SwagVault 3 | EGRICH \u2026 | MySuperSales 5 | BroGame \u2026"},
          {answer(2, 0), "buttons SwagVault 3 | EGRICH 0 | MySuperSales 5 | BroGame \u2026"},
          {answer(4, 1001), "buttons SwagVault 3 | EGRICH 0 | MySuperSales 5 | BroGame 1000+"}}},
        {"steps go through a shop's matches, on over a shop with none, and round from the last shop",
         counted_on(1, {2, 0, 3, 0},
                    {{next(), "pane1 find argent; result \"1 of 2\""},
                     {answer(1, 2), ""},
                     {next(), "pane1 find_next; result \"2 of 2\""},
                     {answer(1, 1), ""},
                     {next(), "tab 3; pane3 find argent; result \"1 of 3\""},
                     {answer(3, 3), ""},
                     {previous(), "tab 1; pane1 find argent; pane1 find_previous; result \"2 of 2\""},
                     {answer(1, 2), ""},
                     {answer(1, 1), ""},
                     {previous(), "pane1 find_previous; result \"1 of 2\""},
                     {answer(1, 1), ""},
                     {previous(), "tab 3; pane3 find argent; pane3 find_previous; result \"3 of 3\""},
                     {answer(3, 3), ""},
                     {answer(3, 1), ""},
                     {next(), "tab 1; pane1 find argent; result \"1 of 2\""}})},
        {"a button shows its shop's tab and first match; a shop with none, its tab alone",
         counted_on(0, {2, 0, 4, 1},
                    {{button(2), "tab 3; pane3 find argent; result \"1 of 4\""},
                     {button(1), "tab 2; result \"\""},
                     {next(), "tab 3; pane3 find argent; result \"1 of 4\""}})},
        {"a tab chosen by hand is where the steps go on from, and the bar goes along",
         counted_on(1, {2, 3, 4, 1},
                    {{next(), "pane1 find argent; result \"1 of 2\""},
                     {switch_to(4), "bar shown; result \"\""},
                     {next(), "pane4 find argent; result \"1 of 1\""}})},
        {"a shop still loading is counted once its page has loaded; a failed one has no count",
         {{load(2, LoadState::started), ""},
          {type("argent"), ""},
          {shops_on(1), "bar shown; pane1 find argent; pane3 find argent; pane4 find argent; " + counting},
          {load(2, LoadState::finished), "pane2 find argent"},
          {answer(2, 7), "buttons SwagVault \u2026 | EGRICH 7 | MySuperSales \u2026 | BroGame \u2026"},
          {load(3, LoadState::failed), "buttons SwagVault \u2026 | EGRICH 7 | MySuperSales \u2013 | BroGame \u2026"}}},
        {"US Prices: every count afresh, each once its new page has loaded",
         counted_on(1, {2, 3, 4, 1},
                    {{prices(), counting},
                     {load(1, LoadState::started), ""},
                     {load(2, LoadState::started), ""},
                     {load(3, LoadState::started), ""},
                     {load(4, LoadState::started), ""},
                     {load(3, LoadState::finished), "pane3 find argent"},
                     {load(1, LoadState::finished), "pane1 find argent"},
                     {answer(3, 9), "buttons SwagVault \u2026 | EGRICH \u2026 | MySuperSales 9 | BroGame \u2026"}})},
        {"typing while counts are out counts the latest text once, when the engine has answered",
         {{type("a"), ""},
          {shops_on(1), "bar shown; pane1 find a; pane2 find a; pane3 find a; pane4 find a; " + counting},
          {type("ar"), ""},
          {type("arg"), ""},
          {answer(1, 40), "pane1 find arg"},
          {answer(1, 6), "buttons SwagVault 6 | EGRICH \u2026 | MySuperSales \u2026 | BroGame \u2026"}}},
        {"Esc clears the marks of all four, also of a page failed or loading since it was searched",
         counted_on(2, {2, 3, 4, 1},
                    {{load(1, LoadState::started), "*"},
                     {load(1, LoadState::failed), "*"},
                     {load(2, LoadState::started), "*"},
                     {esc(), finished_all + "; no buttons; bar closed, page focused"},
                     {answer(3, 4), ""}})},
        {"a click in the shop shown starts its steps afresh; a click in another changes nothing",
         counted_on(1, {2, 3, 4, 1},
                    {{next(), "pane1 find argent; result \"1 of 2\""},
                     {click(2), ""},
                     {next(), "pane1 find_next; result \"2 of 2\""},
                     {click(1), "result \"\""},
                     {next(), "pane1 find argent; result \"1 of 2\""}})},
        {"no shop has the text: it says so and there is nothing to step to",
         counted_on(1, {0, 0, 0, 2},
                    {{load(4, LoadState::failed),
                      "buttons SwagVault 0 | EGRICH 0 | MySuperSales 0 | BroGame \u2013; result \"Not found\" red"},
                     {next(), ""},
                     {previous(), ""}})},
        {"the toggle goes from one page to the four shops and back with the same text",
         {{type("argent"), ""},
          {open_on(2), "bar shown; pane2 find argent"},
          {toggle(true), "pane2 find_finish; bar hidden; bar shown; " + asked_all + "; " + counting},
          {answer(2, 3), "buttons SwagVault \u2026 | EGRICH 3 | MySuperSales \u2026 | BroGame \u2026"},
          {toggle(true), ""},
          {toggle(false), finished_all + "; no buttons; bar shown; pane2 find argent"},
          {answer(2, 3), "result \"1 of 3\""},
          {answer(3, 5), ""},
          {switch_to(5), "pane2 find_finish; bar hidden"}}},
        {"from the Trade/Wish page the shops are searched and stepped; the toggle off closes the bar there",
         {{type("argent"), ""},
          {switch_to(5), ""},
          {step_keys(), "keys passed on"},
          {shops_on(5), "bar shown; " + asked_all + "; " + counting},
          {step_keys(), "keys taken"},
          {answer(3, 1), "*"},
          {next(), "tab 3; pane3 find argent; result \"1 of 1\""},
          {switch_to(5), "bar shown; result \"\""},
          {toggle(false), finished_all + "; no buttons; bar closed, page focused"},
          {step_keys(), "keys passed on"}}},
        {"after Esc in the four shops, F3 and Ctrl+G do nothing on any page until a find is opened again",
         counted_on(1, {2, 0, 3, 0},
                    {{esc(), "*"},
                     {step_keys(), "keys passed on"},
                     {next(), ""},
                     {switch_to(0), ""},
                     {step_keys(), "keys passed on"},
                     {previous(), ""},
                     {switch_to(5), ""},
                     {step_keys(), "keys passed on"},
                     {switch_to(0), ""},
                     {open_on(0), "bar shown; pane0 find argent"},
                     {esc(), "pane0 find_finish; bar closed, page focused"},
                     {step_keys(), "keys taken"},
                     {next(), "bar shown; pane0 find argent"}})},
        {"after the toggle off on the Trade/Wish page too; Ctrl+Shift+F opens the shops again",
         {{type("argent"), ""},
          {shops_on(5), "*"},
          {toggle(false), "*"},
          {switch_to(2), ""},
          {step_keys(), "keys passed on"},
          {next(), ""},
          {shops_on(2), "bar shown; " + asked_all + "; " + counting},
          {step_keys(), "keys taken"}}},
        {"Compare prices opens the shops' find and the board; each page is read, a loading one once it has loaded",
         {{type("argent"), ""},
          {load(2, LoadState::started), ""},
          {compare(), "bar shown; pane1 find argent; pane3 find argent; pane4 find argent; " + counting +
                          "; board for argent; shop 0 loading; pane1 read_rows argent; shop 1 loading; shop 2 loading; "
                          "pane3 read_rows argent; shop 3 loading; pane4 read_rows argent"},
          {rows(3, 2), "shop 2 read: 2 rows"},
          {rows_failed(1), "shop 0 read: none"},
          {load(2, LoadState::finished), "pane2 find argent; shop 1 loading; pane2 read_rows argent"},
          {rows(2, 50), "shop 1 read: 50 rows"},
          {rows(4, 0), "shop 3 read: 0 rows"},
          {compare(), "board closed"},
          {step_keys(), "keys taken"}}},
        {"a text typed while a read is out is read once it has answered; the older answer is not shown",
         counted_on(1, {2, 0, 3, 0},
                    {{compare(), "*"},
                     {rows(2, 1), "shop 1 read: 1 rows"},
                     {type("argentum"), "*"},
                     {rows(1, 4), "pane1 read_rows argentum"},
                     {rows(1, 2), "shop 0 read: 2 rows"},
                     {rows(2, 0), "shop 1 read: 0 rows"}})},
        {"a page that starts loading while it is read: the answer is dropped, and it is read once loaded",
         counted_on(1, {2, 0, 3, 0},
                    {{compare(), "*"},
                     {load(3, LoadState::started),
                      "buttons SwagVault 2 | EGRICH 0 | MySuperSales … | BroGame 0; shop 2 loading"},
                     {rows(3, 7), ""},
                     {load(3, LoadState::finished), "pane3 find argent; shop 2 loading; pane3 read_rows argent"},
                     {rows(3, 3), "shop 2 read: 3 rows"}})},
        {"US Prices with the board open: every shop loading, each read once loaded; a failed page says so",
         counted_on(1, {2, 0, 3, 0},
                    {{compare(), "*"},
                     {prices(), counting + "; shop 0 loading; shop 1 loading; shop 2 loading; shop 3 loading"},
                     {rows(1, 2), ""},
                     {load(1, LoadState::started), "shop 0 loading"},
                     {load(1, LoadState::finished), "pane1 find argent; shop 0 loading; pane1 read_rows argent"},
                     {load(4, LoadState::started), "shop 3 loading"},
                     {load(4, LoadState::failed),
                      "buttons SwagVault … | EGRICH … | MySuperSales … | BroGame –; shop 3 failed"}})},
        {"Esc in the bar closes the board with the shops' find, Esc in the board the board alone; late answers go "
         "nowhere",
         counted_on(1, {2, 0, 3, 0},
                    {{compare(), "*"},
                     {close_board(), "board closed"},
                     {rows(1, 2), ""},
                     {compare(), "*"},
                     {esc(), "board closed; " + finished_all + "; no buttons; bar closed, page focused"},
                     {rows(2, 2), ""},
                     {rows(2, 2), ""},
                     {close_board(), ""}})},
        {"the toggle to one page closes the board; Compare prices there opens the shops' find again",
         counted_on(2, {2, 3, 0, 0},
                    {{compare(), "*"},
                     {toggle(false), "board closed; " + finished_all + "; no buttons; bar shown; pane2 find argent"},
                     {compare(), "pane2 find_finish; bar hidden; bar shown; " + asked_all + "; " + counting +
                                     "; board for argent; shop 0 loading; pane1 read_rows argent; shop 1 loading; "
                                     "pane2 read_rows argent; shop 2 loading; pane3 read_rows argent; shop 3 "
                                     "loading; pane4 read_rows argent"}})},
        {"a board line shows its shop's tab and its row's match, selected as a step selects it",
         counted_on(0, {2, 0, 5, 0},
                    {{compare(), "*"},
                     {board_line(2, 3),
                      "tab 3; pane3 find argent; pane3 find_next; pane3 find_next; "
                      "pane3 find_next; result \"4 of 5\""},
                     {board_line(2, 4), "pane3 find_next; result \"5 of 5\""},
                     {board_line(0, 1), "tab 1; pane1 find argent; pane1 find_previous; result \"2 of 2\""},
                     {close_board(), "board closed"},
                     {board_line(2, 0), ""}})},
        {"with the board open, a match shown goes above it once the engine has selected it; closed, it stays where "
         "the engine puts it",
         counted_on(0, {2, 0, 5, 0},
                    {{compare(), "*"},
                     {board_line(2, 1), "tab 3; pane3 find argent; pane3 find_next; result \"2 of 5\""},
                     {answer(3, 5), "*"},
                     {answer(3, 1), "pane3 match into the top 40%"},
                     {next(), "pane3 find_next; result \"3 of 5\""},
                     {answer(3, 0), ""},
                     {next(), "pane3 find_next; result \"4 of 5\""},
                     {answer(3, 1), "pane3 match into the top 40%"},
                     {close_board(), "board closed"},
                     {next(), "pane3 find_next; result \"5 of 5\""},
                     {answer(3, 1), ""}})},
        {"on the Trade/Wish page, which has no pane to lie over, Compare prices opens no board but closes an open one",
         counted_on(5, {2, 0, 3, 0},
                    {{compare(), ""},
                     {switch_to(1), "*"},
                     {compare(), "*"},
                     {switch_to(5), "*"},
                     {compare(), "board closed"},
                     {compare(), ""}})},
        {"open at the last close: the board opens once the four start pages have loaded",
         {{type("argent"), ""},
          {load(1, LoadState::started), ""},
          {load(3, LoadState::started), ""},
          {board_at_start(), ""},
          {load(1, LoadState::finished), ""},
          {load(3, LoadState::failed),
           "bar shown; pane1 find argent; pane2 find argent; pane4 find argent; buttons SwagVault \u2026 | EGRICH "
           "\u2026 | MySuperSales \u2013 | BroGame \u2026; board for argent; shop 0 loading; pane1 read_rows argent; "
           "shop 1 loading; pane2 read_rows argent; shop 2 failed; shop 3 loading; pane4 read_rows argent"},
          {rows(1, 2), "shop 0 read: 2 rows"}}},
        {"open at the last close, with the start pages loaded already: at once",
         {{type("argent"), ""}, {board_at_start(), "*"}, {compare(), "board closed"}}},
        {"Ctrl+F with the board open: the board goes with the shops' find, and the page alone is searched",
         counted_on(1, {2, 0, 3, 0},
                    {{compare(), "*"},
                     {open_on(2), "board closed; " + finished_all + "; no buttons; bar shown; pane2 find argent"},
                     {rows(1, 2), ""},
                     {compare(), "pane2 find_finish; bar hidden; bar shown; " + asked_all + "; " + counting +
                                     "; board for argent; shop 0 loading; pane1 read_rows argent; shop 1 loading; "
                                     "pane2 read_rows argent; shop 2 loading; pane3 read_rows argent; shop 3 "
                                     "loading; pane4 read_rows argent"}})},
        {"open at the last close: opened once; closed, later loads leave it closed",
         {{type("argent"), ""},
          {board_at_start(), "*"},
          {close_board(), "board closed"},
          {load(1, LoadState::started), ""},
          {load(1, LoadState::finished), "pane1 find argent"},
          {prices(), ""},
          {load(3, LoadState::started), ""},
          {load(3, LoadState::failed),
           "buttons SwagVault \u2026 | EGRICH \u2026 | MySuperSales \u2013 | BroGame \u2026"}}},
        {"a board opened again with no text reads nothing, and an answer of the board before is nobody's",
         counted_on(1, {2, 0, 3, 0},
                    {{compare(), "*"},
                     {close_board(), "board closed"},
                     {type(""), "*"},
                     {compare(),
                      "board for ; shop 0 loading; shop 0 read: 0 rows; shop 1 loading; shop 1 read: 0 rows; shop 2 "
                      "loading; shop 2 read: 0 rows; shop 3 loading; shop 3 read: 0 rows"},
                     {rows(1, 2), ""},
                     {rows(2, 1), ""}})},
        {"US Prices after a page failed: loading again, not failed, until its new page fails or loads",
         counted_on(1, {2, 0, 3, 0},
                    {{compare(), "*"},
                     {load(4, LoadState::started), "*"},
                     {load(4, LoadState::failed), "*"},
                     {prices(), counting + "; shop 0 loading; shop 1 loading; shop 2 loading; shop 3 loading"},
                     {load(4, LoadState::started), "shop 3 loading"},
                     {load(4, LoadState::finished), "pane4 find argent; shop 3 loading; pane4 read_rows argent"}})},
        {"one page: only a page with a pane is searched; next opens a closed bar there",
         {{type("realm"), ""},
          {open_on(5), ""},
          {next(), ""},
          {step_keys(), "keys passed on"},
          {switch_to(1), ""},
          {step_keys(), "keys taken"},
          {previous(), "bar shown; pane1 find realm"},
          {answer(4, 2), ""},
          {answer(1, 2), "result \"1 of 2\""},
          {progress(1, 0.3), ""},
          {progress(1, std::nullopt), "pane1 find realm"},
          {esc(), "pane1 find_finish; bar closed, page focused"},
          {answer(1, 5), ""}}},
        {"a recount with fewer matches clamps the match shown",
         counted_on(1, {3, 0, 0, 0},
                    {{previous(), "pane1 find argent; pane1 find_previous; result \"3 of 3\""},
                     {answer(1, 2),
                      "buttons SwagVault 2 | EGRICH 0 | MySuperSales 0 | BroGame 0; "
                      "result \"2 of 2\""},
                     {answer(1, 1), ""},
                     {next(), "pane1 find_previous; result \"1 of 2\""}})},
        {"a shop's page reloading starts its steps afresh from the top",
         counted_on(1, {3, 0, 0, 0},
                    {{next(), "pane1 find argent; result \"1 of 3\""},
                     {answer(1, 3), ""},
                     {next(), "pane1 find_next; result \"2 of 3\""},
                     {answer(1, 1), ""},
                     {load(1, LoadState::started),
                      "buttons SwagVault \u2026 | EGRICH 0 | MySuperSales 0 | BroGame 0; result \"\""},
                     {load(1, LoadState::finished), "pane1 find argent"},
                     {answer(1, 3), "buttons SwagVault 3 | EGRICH 0 | MySuperSales 0 | BroGame 0"},
                     {next(), "pane1 find argent; result \"1 of 3\""}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        for (int p = 1; p <= shop_count; ++p) {  // the start pages, loaded
            w.panes[p]->raise_load_state(LoadState::started);
            w.panes[p]->raise_load_state(LoadState::finished);
        }
        for (const auto& [step, expected] : c.steps) {
            SCOPED_TRACE(step.name);
            w.log->clear();
            step.apply(w);
            if (expected != "*") {
                EXPECT_EQ(joined(*w.log), expected);
            }
        }
    }
}
