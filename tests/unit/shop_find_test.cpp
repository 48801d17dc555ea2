/*
 * Checks the search that runs over the four shops' pages at once: where a step leads, what a
 * shop's button says, and how the find bar and the pages are driven. The first two are plain
 * functions tested with values. The rest runs a ShopFind between a fake bar and four recording
 * panes: a call to it writes searches to the shared log, the test raises the panes' answers by
 * hand, and these come back through callbacks and change the bar. Since no answer comes by itself,
 * a test decides which counts are out at each moment.
 */
#include "browse/shop_find.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "browse/page_find.hpp"
#include "support/fake_pane.hpp"

using namespace orvanta;
using orvanta::test::CallLog;
using orvanta::test::RecordingPane;

namespace {

using State = ShopCount::State;
// A count that is still out. Its number is 0, but the state sets it apart from a shop that
// answered with no matches, which is counted(0).
constexpr ShopCount loading{State::counting, 0};
constexpr ShopCount failed{State::failed, 0};
constexpr ShopCount counted(unsigned n) { return {State::counted, n}; }

// Shops are numbered from 0 and matches from 1. Match 0 means on the shop's page but before its
// matches, shop -1 means a page that belongs to no shop, and an empty `to` means there is nowhere
// to step.
struct StepCase {
    const char* what;
    std::array<ShopCount, shop_count> counts;
    ShopPlace from;
    bool forward;
    std::optional<ShopPlace> to;
};

// A step stays in its shop while that has a further match, else goes on to the nearest shop with a
// count above zero, round the end if need be. With counts 3, 0, 5, 1, forward from {0, 3} finds no
// fourth match, passes over shop 1 and lands on {2, 1}; back from {2, 1} lands on {0, 3}. Shops
// loading or failed are passed over like empty ones. With a count of 1001 the last match reached
// is 1000.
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
        // Has to stop the test on a mismatch, as the lines below read c.to whenever `to` holds a
        // place.
        ASSERT_EQ(to.has_value(), c.to.has_value());
        if (to) {
            EXPECT_EQ(to->shop, c.to->shop);
            EXPECT_EQ(to->match, c.to->match);
        }
    }
}

// 1000 is still an exact count; 1001 stands for more than that and is shown as "1000+". An
// ellipsis marks a count that is out, a dash a page that failed, and a default ShopCount gives the
// bare name.
TEST(ShopButtonText, NamesTheShopAndItsCount) {
    EXPECT_EQ(shop_button_text("SwagVault", counted(3)), "SwagVault 3");
    EXPECT_EQ(shop_button_text("EGRICH", counted(0)), "EGRICH 0");
    EXPECT_EQ(shop_button_text("BroGame", counted(1000)), "BroGame 1000");
    EXPECT_EQ(shop_button_text("BroGame", counted(1001)), "BroGame 1000+");
    EXPECT_EQ(shop_button_text("MySuperSales", loading), "MySuperSales \u2026");
    EXPECT_EQ(shop_button_text("MySuperSales", failed), "MySuperSales \u2013");
    EXPECT_EQ(shop_button_text("SwagVault", {}), "SwagVault");
}

// Keeps what the bar was last told, so a test reads the state after a call rather than the calls
// themselves. `text` goes the other way: the test sets it as the typed text.
struct FakeBar : FindBarSurface {
    bool shown = false;
    // Empty until the bar is hidden, so a test can tell "hidden without focus" from "never
    // hidden".
    std::optional<bool> page_focused;
    std::string text;
    std::string result;
    bool not_found = false;
    std::vector<std::string> buttons;
    // Page 0 belongs to no shop; shop s is on page s + 1. Written by select_page and also by tests
    // that play a tab chosen by hand.
    int page = 0;
    void show_find_bar() override { shown = true; }
    void hide_find_bar(bool focus_page) override {
        shown = false;
        page_focused = focus_page;
    }
    std::string find_text() const override { return text; }
    void show_find_result(const std::string& t, bool nothing) override {
        result = t;
        not_found = nothing;
    }
    void show_shop_buttons(const std::vector<std::string>& texts) override { buttons = texts; }
    void hide_shop_buttons() override { buttons.clear(); }
    void select_page(int p) override { page = p; }
};

// Joins a ShopFind to the fake bar and the four panes in both directions: it gets plain pointers
// to call the panes, and the panes' callbacks bring results and load states back to it.
class ShopFindTest : public ::testing::Test {
protected:
    ShopFindTest() {
        std::array<BrowserPane*, shop_count> raw{};
        for (int s = 0; s < shop_count; ++s) {
            // Panes are numbered by page, so shop 0 writes "pane1" to the log. All four share one
            // log, which shows the order of calls across panes.
            panes[s] = std::make_unique<RecordingPane>(s + 1, log);
            raw[s] = panes[s].get();
        }
        find = std::make_unique<ShopFind>(
            bar, raw, std::array<std::string, shop_count>{"SwagVault", "EGRICH", "MySuperSales", "BroGame"});
        for (auto& p : panes) {
            // The callbacks copy this plain pointer, since a unique_ptr cannot be copied. It also
            // tells the ShopFind which shop an answer belongs to.
            RecordingPane* raw_pane = p.get();
            p->on_find_result = [this, raw_pane](unsigned n) { find->found(raw_pane, n); };
            p->on_load_state = [this, raw_pane](LoadState state, const std::string&) {
                find->load_state(raw_pane, state);
            };
        }
    }
    // Takes a page number, not a shop index. Page 0 has no pane, and at() throws for it.
    RecordingPane& pane(int page) { return *panes.at(page - 1); }
    // The bar opened on `page` with `text`, and the four counts answered.
    void open_counted(int page, const std::string& text, std::array<unsigned, shop_count> counts) {
        // The text has to be in the bar before open(), which searches for what it finds there.
        bar.text = text;
        bar.page = page;
        find->open(page);
        for (int s = 0; s < shop_count; ++s) pane(s + 1).raise_find_result(counts[s]);
        // The opening searches are dropped, so a test's log holds just what its own steps caused.
        log->clear();
    }
    // Steps start from the tab now shown. A step that switched tabs has changed bar.page, so the
    // next one goes on from there.
    void next() { find->next(bar.page); }
    void previous() { find->previous(bar.page); }

    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::array<std::unique_ptr<RecordingPane>, shop_count> panes;
    FakeBar bar;
    // Declared last and so destroyed first, while the bar and the panes it was given still exist.
    std::unique_ptr<ShopFind> find;
};

TEST_F(ShopFindTest, SearchesAllFourAndShowsEachCountAsItComes) {
    bar.text = "argent";
    find->open(0);
    EXPECT_TRUE(bar.shown);
    EXPECT_EQ(*log, (CallLog{"pane1 find argent", "pane2 find argent", "pane3 find argent", "pane4 find argent"}));
    EXPECT_EQ(bar.buttons,
              (std::vector<std::string>{"SwagVault \u2026", "EGRICH \u2026", "MySuperSales \u2026", "BroGame \u2026"}));
    // Answers come out of page order, so each has to be put to its shop by the pane that sent it,
    // not by its turn.
    pane(3).raise_find_result(5);
    pane(1).raise_find_result(3);
    EXPECT_EQ(bar.buttons,
              (std::vector<std::string>{"SwagVault 3", "EGRICH \u2026", "MySuperSales 5", "BroGame \u2026"}));
    pane(2).raise_find_result(0);
    pane(4).raise_find_result(1001);
    EXPECT_EQ(bar.buttons, (std::vector<std::string>{"SwagVault 3", "EGRICH 0", "MySuperSales 5", "BroGame 1000+"}));
    EXPECT_EQ(bar.page, 0);  // opening switches no tab
}

TEST_F(ShopFindTest, StepsAcrossShopsSwitchingTabsAndWrapping) {
    // Two shops without matches, one between the others and one at the end, so both a step over an
    // empty shop and a wrap past one are needed.
    open_counted(1, "argent", {2, 0, 3, 0});
    struct Step {
        bool forward;
        int page;  // the tab shown after it
        CallLog asked;
        const char* result;
    };
    const Step steps[] = {
        // From SwagVault's page before any match: its first, searched from the top.
        {true, 1, {"pane1 find argent"}, "1 of 2"},
        {true, 1, {"pane1 find_next"}, "2 of 2"},
        // Past SwagVault's last, over EGRICH's none.
        {true, 3, {"pane3 find argent"}, "1 of 3"},
        // Back to SwagVault's last: from the top, then one back round the end.
        {false, 1, {"pane1 find argent", "pane1 find_previous"}, "2 of 2"},
        {false, 1, {"pane1 find_previous"}, "1 of 2"},
        // Back round from the first shop to MySuperSales' last.
        {false, 3, {"pane3 find argent", "pane3 find_previous"}, "3 of 3"},
        // On round from MySuperSales (no later shop has any) to SwagVault.
        {true, 1, {"pane1 find argent"}, "1 of 2"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.result);
        log->clear();
        step.forward ? next() : previous();
        EXPECT_EQ(bar.page, step.page);
        EXPECT_EQ(*log, step.asked);
        // Checked before this step's answers are raised: the position is shown at once from the
        // count already known.
        EXPECT_EQ(bar.result, step.result);
        // Every answer comes; the count they bring stays.
        for (const std::string& asked : step.asked)
            pane(step.page).raise_find_result(asked.ends_with("argent") ? (step.page == 1 ? 2 : 3) : 1);
    }
    // The answers to find_next and find_previous were raised as 1 above, yet the buttons still say
    // 2 and 3. Such an answer must not replace the count a full search brought.
    EXPECT_EQ(bar.buttons, (std::vector<std::string>{"SwagVault 2", "EGRICH 0", "MySuperSales 3", "BroGame 0"}));
}

TEST_F(ShopFindTest, AButtonShowsItsShopsFirstMatch) {
    open_counted(0, "argent", {2, 0, 4, 1});
    // Takes the shop's index, so 2 selects page 3.
    find->show_shop(2);
    EXPECT_EQ(bar.page, 3);
    EXPECT_EQ(*log, (CallLog{"pane3 find argent"}));
    EXPECT_EQ(bar.result, "1 of 4");
    log->clear();
    find->show_shop(1);  // no matches: the tab only
    EXPECT_EQ(bar.page, 2);
    EXPECT_TRUE(log->empty());
    // From the empty shop the step goes on to the next one with matches, shop 2 on page 3.
    next();
    EXPECT_EQ(bar.page, 3);
}

TEST_F(ShopFindTest, ATabChosenByHandIsWhereTheStepsGoOnFrom) {
    open_counted(1, "argent", {2, 3, 4, 1});
    next();
    // The fake bar reports no tab change, so the test sets the page and tells the ShopFind itself.
    // That drops the place held in the first shop, match 1.
    bar.page = 4;
    find->page_switched(4);
    log->clear();
    next();
    EXPECT_EQ(*log, (CallLog{"pane4 find argent"}));  // BroGame's first, not SwagVault's second
    EXPECT_TRUE(bar.shown);
}

TEST_F(ShopFindTest, AShopStillLoadingIsCountedWhenItsPageHasLoaded) {
    // Raised before the search is opened: load states have to be followed while the bar is closed
    // too, or open() would search a page that is about to change.
    pane(2).raise_load_state(LoadState::started);
    bar.text = "argent";
    find->open(1);
    EXPECT_EQ(*log, (CallLog{"pane1 find argent", "pane3 find argent", "pane4 find argent"}));
    EXPECT_EQ(bar.buttons[1], "EGRICH \u2026");
    log->clear();
    pane(2).raise_load_state(LoadState::finished);
    EXPECT_EQ(*log, (CallLog{"pane2 find argent"}));
    pane(2).raise_find_result(7);
    EXPECT_EQ(bar.buttons[1], "EGRICH 7");
    // This page was searched and its count was still out; the failure ends the wait and puts the
    // dash in its place.
    pane(3).raise_load_state(LoadState::failed, "Cannot open x: gone");
    EXPECT_EQ(bar.buttons[2], "MySuperSales \u2013");
}

TEST_F(ShopFindTest, RegionPricesCountAfresh) {
    open_counted(1, "argent", {2, 3, 4, 1});
    // The old counts are dropped at once, before any page starts to load, so the buttons never
    // show numbers for the former prices.
    find->prices_requested();
    EXPECT_EQ(bar.buttons,
              (std::vector<std::string>{"SwagVault \u2026", "EGRICH \u2026", "MySuperSales \u2026", "BroGame \u2026"}));
    EXPECT_TRUE(log->empty());  // nothing searched on pages about to go
    for (int page = 1; page <= 4; ++page) pane(page).raise_load_state(LoadState::started);
    // Pages 2 and 4 stay loading. Each page is searched as it finishes, without waiting for the
    // others, so the log has page 3 before page 1.
    for (int page : {3, 1}) pane(page).raise_load_state(LoadState::finished);
    EXPECT_EQ(*log, (CallLog{"pane3 find argent", "pane1 find argent"}));
    pane(3).raise_find_result(9);
    EXPECT_EQ(bar.buttons[2], "MySuperSales 9");
    EXPECT_EQ(bar.buttons[1], "EGRICH \u2026");
}

TEST_F(ShopFindTest, TypingWhileCountsAreOutCountsTheLatestTextOnce) {
    bar.text = "a";
    find->open(1);
    log->clear();
    bar.text = "ar";
    find->text_changed();
    bar.text = "arg";
    find->text_changed();
    EXPECT_TRUE(log->empty());      // one count at a time per page
    // An answer carries a number but not its text, so the one for "a" has to be waited for and
    // thrown away. Then the bar's present text is searched, "arg", and "ar" never is.
    pane(1).raise_find_result(40);  // for "a": not shown
    EXPECT_EQ(bar.buttons[0], "SwagVault \u2026");
    EXPECT_EQ(*log, (CallLog{"pane1 find arg"}));
    pane(1).raise_find_result(6);
    EXPECT_EQ(bar.buttons[0], "SwagVault 6");
}

TEST_F(ShopFindTest, CloseClearsTheMarksOfAllFour) {
    open_counted(2, "argent", {2, 3, 4, 1});
    // A page failed and one still loading since they were searched: the pane's
    // look of the selected match outlives the page, so they are finished too.
    pane(1).raise_load_state(LoadState::started);
    // Page 1 has failed and page 2 is still loading when the bar closes, and the log expected
    // below has a find_finish for both.
    pane(1).raise_load_state(LoadState::failed, "Cannot open x: gone");
    pane(2).raise_load_state(LoadState::started);
    log->clear();
    find->close();
    EXPECT_EQ(*log, (CallLog{"pane1 find_finish", "pane2 find_finish", "pane3 find_finish", "pane4 find_finish"}));
    EXPECT_FALSE(bar.shown);
    EXPECT_EQ(bar.page_focused, true);
    EXPECT_TRUE(bar.buttons.empty());
    EXPECT_FALSE(find->is_open());
}

TEST_F(ShopFindTest, NoShopHasTheTextSaysSo) {
    open_counted(1, "zzz", {0, 0, 0, 0});
    EXPECT_EQ(bar.result, "Not found");
    EXPECT_TRUE(bar.not_found);
    // With all four counts at zero there is nowhere to go, so a step searches nothing and leaves
    // the tab as it is.
    next();
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(bar.page, 1);
}

}  // namespace
