/*
 * Drives the browsing logic between a fake window and panes that write each call they get into one
 * shared log. Commands go in through the controller and come out in that log; pane events are
 * raised by hand, and their effects are read from the window's fields. No answer arrives by
 * itself, so a search stays pending until the test raises its result. Setting the window's page
 * tells nobody, so a test that needs the effects of a switch calls page_switched afterwards. Pages
 * below pane_count have a pane of the same index; the later ones have none.
 */
#include <gtest/gtest.h>

#include <functional>

#include "browse/browsing.hpp"
#include "support/fake_pane.hpp"
#include "support/test_catalogue.hpp"

using namespace orvanta;
using orvanta::test::CallLog;
using orvanta::test::RecordingPane;

namespace {

// Stands in for both the window and the find bar, which is why it is passed twice when the
// controller is made. Fields keep the last value shown. Starting texts such as "unset" and
// "unchanged" tell a call that never came from one that passed an empty text.
struct FakeWindow : WindowSurface, FindBarSurface {
    int page = 0;
    std::string address;
    std::string status = "unchanged";
    int progress_shown = 0;
    std::optional<double> progress;
    // Mutable because current_page is const; the count lets a test prove that a command did not
    // ask for the page.
    mutable int page_reads = 0;
    int current_page() const override {
        ++page_reads;
        return page;
    }
    std::string address_text() const override { return address; }
    void set_address_text(const std::string& t) override { address = t; }
    void set_status_text(const std::string& t) override { status = t; }
    // Counted as well as stored: an idle pane reports nullopt, which is also the field's starting
    // value, so the value alone cannot show that a call came.
    void show_load_progress(std::optional<double> p) override {
        ++progress_shown;
        progress = p;
    }
    // Back and Forward, and the zoom sign.
    std::string steps = "unset";
    std::string zoom = "unset";
    // Puts both flags into one text that a single comparison can check: true and false give "back
    // -".
    void show_history_steps(bool back, bool forward) override {
        steps = std::string(back ? "back" : "-") + " " + (forward ? "forward" : "-");
    }
    void show_zoom(const std::optional<std::string>& sign) override { zoom = sign.value_or("hidden"); }
    std::string site = "unset";
    // The lock becomes a prefix: a closed one gives "locked sv.test", any other value "open " and
    // the text. A missing sign gives "hidden".
    void show_site(const std::optional<SiteSign>& sign) override {
        site = !sign ? "hidden" : (sign->lock == SiteSign::Lock::closed ? "locked " : "open ") + sign->text;
    }
    // The find bar.
    bool bar_shown = false;
    int bar_shows = 0;
    // Empty until the bar is first hidden, so a test can tell "not hidden yet" from "hidden
    // without focusing the page".
    std::optional<bool> page_focused;  // how it was last hidden
    std::string bar_text;
    std::string result = "unset";
    bool not_found = false;
    void show_find_bar() override {
        bar_shown = true;
        ++bar_shows;
    }
    void hide_find_bar(bool focus_page) override {
        bar_shown = false;
        page_focused = focus_page;
    }
    std::string find_text() const override { return bar_text; }
    void show_find_result(const std::string& text, bool nothing) override {
        result = text;
        not_found = nothing;
    }
    // All four shops.
    std::vector<std::string> shop_buttons;  // empty while hidden
    // Replaces the whole list, so buttons from an earlier call cannot linger and an empty list
    // means hidden.
    void show_shop_buttons(const std::vector<ShopButton>& buttons) override {
        shop_buttons.clear();
        for (const ShopButton& b : buttons) shop_buttons.push_back(b.text);
    }
    void hide_shop_buttons() override { shop_buttons.clear(); }
    void select_page(int p) override { page = p; }
    // The tabs' signs.
    std::array<TabSign, pane_count> signs{};
    // The bounds-checked at() throws for a page without a pane, so a sign sent to the wrong kind
    // of page cannot go unnoticed.
    void show_tab_sign(int p, const TabSign& sign) override { signs.at(p) = sign; }
    // Pages past the six captions get an empty text instead of a read beyond the array. Index 3 is
    // the name the dialog test expects in its waiting line.
    std::string page_caption(int p) const override {
        static const char* captions[] = {"Home", "SwagVault", "EGRICH", "MySuperSales", "BroGame", "Trade/Wish"};
        return p >= 0 && p < 6 ? captions[p] : "";
    }
};

class BrowsingTest : public ::testing::Test {
protected:
    // The panes must exist before the controller, which takes raw pointers to them. The fixture
    // keeps the ownership.
    BrowsingTest() {
        for (int i = 0; i < pane_count; ++i) {
            panes_[i] = std::make_unique<RecordingPane>(i, log);
            raw_[i] = panes_[i].get();
        }
        browsing = std::make_unique<Browsing>(window, window, raw_, orvanta::test::test_catalogue());
    }
    RecordingPane& pane(int i) { return *panes_[i]; }

    // The order of these members matters. The log exists before the constructor's body hands it to
    // the panes, and browsing, declared last, is destroyed first, while the window and panes it
    // uses are still alive.
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    FakeWindow window;
    std::array<std::unique_ptr<RecordingPane>, pane_count> panes_;
    std::array<BrowserPane*, pane_count> raw_{};
    std::unique_ptr<Browsing> browsing;
};

}  // namespace

TEST_F(BrowsingTest, StartUpSendsEachPaneToItsStartPageInPaneOrder) {
    browsing->navigate_to_start_pages();
    // Comparing the whole log checks the order and also that no pane got a second request. Pane 3
    // starts at a different address from the one the region buttons send it to.
    EXPECT_EQ(*log, (CallLog{"pane0 navigate http://home.test/",
                             "pane1 navigate http://sv.test/index.php?ref=2530&cPath=145&affiliate_banner_id=2",
                             "pane2 navigate http://eg.test/index.php?ref=30&cPath=0&affiliate_banner_id=2",
                             "pane3 navigate http://track.test/x",
                             "pane4 navigate http://bro.test/affiliate/idevaffiliate.php?id=175"}));
}

// The web engine can lose a start when views sharing a web process are all
// made before their loads: each pane loads before the next one is made.
TEST(BrowsingStartUp, EachPaneIsSentToItsStartPageRightAfterItIsMade) {
    auto log = std::make_shared<CallLog>();
    FakeWindow window;
    // Declared before the controller so that the panes outlive it.
    std::array<std::unique_ptr<RecordingPane>, pane_count> panes;
    // Given a function that makes panes, the constructor does the navigation itself:
    // navigate_to_start_pages is not called here, yet each "make" is followed by its load.
    Browsing browsing(
        window, window,
        [&](int k) -> BrowserPane& {
            log->push_back("make " + std::to_string(k));
            panes.at(k) = std::make_unique<RecordingPane>(k, log);
            return *panes[k];
        },
        orvanta::test::test_catalogue());
    EXPECT_EQ(*log, (CallLog{"make 0", "pane0 navigate http://home.test/", "make 1",
                             "pane1 navigate http://sv.test/index.php?ref=2530&cPath=145&affiliate_banner_id=2",
                             "make 2", "pane2 navigate http://eg.test/index.php?ref=30&cPath=0&affiliate_banner_id=2",
                             "make 3", "pane3 navigate http://track.test/x", "make 4",
                             "pane4 navigate http://bro.test/affiliate/idevaffiliate.php?id=175"}));
    // Their events reach the window as with panes made beforehand.
    window.page = 2;
    panes[2]->raise_status("from pane 2");
    EXPECT_EQ(window.status, "from pane 2");
    // The progress event carries no address; it is read from the pane, so it has to be set before
    // the event is raised.
    panes[2]->url = "http://eg.test/";
    panes[2]->raise_progress();
    EXPECT_EQ(window.address, "http://eg.test/");
}

TEST_F(BrowsingTest, RegionButtonsNavigateTheFourSellerPanesInTheirOrderFromAnyPage) {
    // The two regions use different orders: the US requests go to panes 3, 2, 1, 4 and the EU ones
    // to 1, 2, 3, 4. Pane 0 gets none, and both lists have to match exactly.
    const CallLog us = {"pane3 navigate http://mss.test/mg/?gid=37",
                        "pane2 navigate http://eg.test/index.php?ref=30&cPath=0&affiliate_banner_id=2",
                        "pane1 navigate http://sv.test/index.php?ref=2530&cPath=145&affiliate_banner_id=2",
                        "pane4 navigate http://bro.test/World-of-Warcraft-US-c-167.html"};
    const CallLog eu = {"pane1 navigate http://sv.test/world-of-warcraft-eur-c-386.html",
                        "pane2 navigate http://eg.test/world-of-warcraft-eur-c-386.html",
                        "pane3 navigate http://mss.test/mg/?gid=38",
                        "pane4 navigate http://bro.test/world-of-warcraft-eu-c-326.html"};
    // Pages 0 and 2 have a pane, 5 and 8 do not; the requests must be the same from each.
    for (int page : {0, 2, 5, 8}) {
        SCOPED_TRACE(page);
        window.page = page;
        // Reset each round, so that reads made while the controller was built do not count against
        // the buttons.
        window.page_reads = 0;
        window.address = "http://typed/";
        log->clear();
        browsing->show_us_prices();
        EXPECT_EQ(*log, us);
        log->clear();
        browsing->show_eu_prices();
        browsing->show_eu_prices();  // twice: the same four requests twice
        CallLog twice = eu;
        twice.insert(twice.end(), eu.begin(), eu.end());
        EXPECT_EQ(*log, twice);
        EXPECT_EQ(window.page_reads, 0);  // the buttons address the panes by index alone
        EXPECT_EQ(window.status, "unchanged");
        EXPECT_EQ(window.address, "http://typed/");
        EXPECT_EQ(window.progress_shown, 0);
    }
}

TEST_F(BrowsingTest, EachCommandActsOnThePaneOfTheCurrentPageOnly) {
    // The call is what follows "paneN " in the log. The one for go has two spaces after
    // "navigate": one from the log's format and one from the typed text itself.
    struct Command {
        const char* name;
        std::function<void(Browsing&)> run;
        std::string call;
    };
    const Command commands[] = {
        {"back", [](Browsing& b) { b.go_back(); }, "go_back"},
        {"forward", [](Browsing& b) { b.go_forward(); }, "go_forward"},
        {"stop", [](Browsing& b) { b.stop(); }, "stop"},
        {"refresh", [](Browsing& b) { b.refresh(); }, "refresh"},
        {"go", [](Browsing& b) { b.go_to_address(); }, "navigate  typed text "},
        {"print", [](Browsing& b) { b.print_page(); }, "print"},
    };
    window.address = " typed text ";  // passed on unchanged, spaces and all
    for (const Command& c : commands) {
        // Runs on to page_count, past the last pane, because a command on a page without a pane
        // must be dropped, not used as an index into the panes.
        for (int page = 0; page < page_count; ++page) {
            SCOPED_TRACE(testing::Message() << c.name << " on page " << page);
            window.page = page;
            log->clear();
            c.run(*browsing);
            if (page < pane_count) {
                EXPECT_EQ(*log, CallLog{"pane" + std::to_string(page) + " " + c.call});
            } else {
                EXPECT_TRUE(log->empty());
            }
        }
    }
}

TEST_F(BrowsingTest, ACommandActsOnThePageCurrentAtItsEventNotOnAnEarlierOne) {
    // The window says nothing when the user switches pages: each command and
    // each pane event must read the current page afresh.
    for (int i = 0; i < pane_count; ++i) pane(i).url = "http://pane" + std::to_string(i) + "/";
    window.page = 3;
    browsing->stop();
    window.page = 1;
    browsing->stop();
    // Page 5 has no pane, so this stop leaves no entry and the log goes from pane 1 straight to
    // pane 4.
    window.page = 5;
    browsing->stop();
    window.page = 4;
    browsing->go_to_address();
    EXPECT_EQ(*log, (CallLog{"pane3 stop", "pane1 stop", "pane4 navigate "}));  // the empty text too
    // Pane 1 sends both reports, yet the box gets the address of pane 4 and then of pane 2: the
    // sender only triggers the update.
    pane(1).raise_progress();
    EXPECT_EQ(window.address, "http://pane4/");
    window.page = 2;
    pane(1).raise_progress();
    EXPECT_EQ(window.address, "http://pane2/");
}

TEST_F(BrowsingTest, StatusTextOfAnyPaneShowsWhileAPanePageIsCurrent) {
    window.page = 1;
    pane(3).raise_status("Opening pane 3");  // a background pane
    EXPECT_EQ(window.status, "Opening pane 3");
    pane(1).raise_status("");
    EXPECT_EQ(window.status, "");  // an empty text empties the panel
    // The status is empty from the step above, so a text let through on one of these pages would
    // show.
    for (int page : {5, 6, 7, 8}) {
        window.page = page;
        pane(2).raise_status("ignored");
        EXPECT_EQ(window.status, "");
    }
}

TEST_F(BrowsingTest, ProgressOfAnyPanePutsTheCurrentPanesAddressInTheBox) {
    // A different address for each pane, so that the box reveals which one was read.
    for (int i = 0; i < pane_count; ++i) pane(i).url = "http://pane" + std::to_string(i) + "/";
    window.page = 1;
    window.address = "half-typed addr";
    // Two different fractions tell the panes apart: 0.25 must be shown although the pane at 0.75
    // makes the report.
    pane(1).progress = 0.25;
    pane(3).progress = 0.75;
    pane(3).raise_progress();
    EXPECT_EQ(window.address, "http://pane1/");  // the current page's pane, not the reporter
    EXPECT_EQ(window.progress, 0.25);
    window.page = 2;
    pane(0).raise_progress();
    EXPECT_EQ(window.address, "http://pane2/");
    EXPECT_EQ(window.progress, std::nullopt);  // pane 2 is idle
    window.page = 5;
    pane(3).raise_progress();
    EXPECT_EQ(window.address, "http://pane2/");
    EXPECT_EQ(window.progress, std::nullopt);  // no pane on this page
    // The progress was already empty before the report on page 5, so only the count shows that the
    // window was told again there. The address was left as it was.
    EXPECT_EQ(window.progress_shown, 3);
    pane(4).url = "";  // before its first load
    window.page = 4;
    pane(1).raise_progress();
    EXPECT_EQ(window.address, "");  // the address as the pane gives it, empty too
}

TEST_F(BrowsingTest, ZoomStepsThePaneOfTheCurrentPageAndEachPaneKeepsItsOwnLevel) {
    window.page = 1;
    // Seven steps reach 300%. The eighth stays there but is still sent to the pane, so the log has
    // eight entries.
    for (int i = 0; i < 8; ++i) browsing->zoom_in();
    EXPECT_EQ(*log, (CallLog{"pane1 zoom 110%", "pane1 zoom 125%", "pane1 zoom 150%", "pane1 zoom 175%",
                             "pane1 zoom 200%", "pane1 zoom 250%", "pane1 zoom 300%", "pane1 zoom 300%"}));
    window.page = 2;
    log->clear();
    // Five steps go from 100% down to 30%, and two more repeat the lowest level.
    for (int i = 0; i < 7; ++i) browsing->zoom_out();
    EXPECT_EQ(*log, (CallLog{"pane2 zoom 90%", "pane2 zoom 80%", "pane2 zoom 67%", "pane2 zoom 50%", "pane2 zoom 30%",
                             "pane2 zoom 30%", "pane2 zoom 30%"}));
    EXPECT_DOUBLE_EQ(pane(1).zoom, 3.0);  // untouched by pane 2's steps
    EXPECT_DOUBLE_EQ(pane(0).zoom, 1.0);
    // One step out from 300% gives 250%, so the extra press at the upper limit was not stored up.
    // Pane 1 also goes on from its own level after pane 2 was zoomed.
    window.page = 1;
    log->clear();
    browsing->zoom_out();
    browsing->zoom_reset();
    EXPECT_EQ(*log, (CallLog{"pane1 zoom 250%", "pane1 zoom 100%"}));
    for (int page : {5, 6, 8}) {
        window.page = page;
        log->clear();
        browsing->zoom_in();
        browsing->zoom_out();
        browsing->zoom_reset();
        EXPECT_TRUE(log->empty()) << page;
    }
}

TEST_F(BrowsingTest, FindSearchesTheCurrentPanesPageFromTheTopAsTheUserTypes) {
    window.page = 2;
    browsing->open_find();
    EXPECT_TRUE(window.bar_shown);
    EXPECT_TRUE(log->empty());  // no text yet
    // Empty, not "unset": opening the bar without a text clears the result.
    EXPECT_EQ(window.result, "");
    window.bar_text = "r";
    browsing->find_text_changed();
    // A search starts at the top, so an answer of 12 puts the place at match 1.
    pane(2).raise_find_result(12);
    EXPECT_EQ(window.result, "1 of 12");
    window.bar_text = "re";
    browsing->find_text_changed();
    window.bar_text = "rea";
    browsing->find_text_changed();
    pane(2).raise_find_result(7);  // the answer for "re": the text has changed since
    EXPECT_EQ(window.result, "1 of 12");
    pane(2).raise_find_result(5);
    EXPECT_EQ(window.result, "1 of 5");
    EXPECT_FALSE(window.not_found);
    // Clearing the text ends the search in the pane with find_finish and blanks the result; it
    // does not count as a text that was not found.
    window.bar_text = "";
    browsing->find_text_changed();
    EXPECT_EQ(window.result, "");
    EXPECT_EQ(*log, (CallLog{"pane2 find r", "pane2 find re", "pane2 find rea", "pane2 find_finish"}));
    EXPECT_EQ(window.status, "unchanged");
}

TEST_F(BrowsingTest, NextAndPreviousStepThroughTheMatchesAndWrapAtBothEnds) {
    window.page = 4;
    // Set before the bar opens, because opening searches for the text it already holds.
    window.bar_text = "Argent Dawn";
    browsing->open_find();
    pane(4).raise_find_result(3);
    ASSERT_EQ(window.result, "1 of 3");
    // Pointers to member functions let one table mix both directions. The steps build on each
    // other: next goes 1, 2, 3 and round to 1, then previous goes round to 3 and back down.
    struct Step {
        void (Browsing::*run)();
        const char* call;
        const char* shown;
    };
    const Step steps[] = {
        {&Browsing::find_next, "find_next", "2 of 3"},         {&Browsing::find_next, "find_next", "3 of 3"},
        {&Browsing::find_next, "find_next", "1 of 3"},         {&Browsing::find_previous, "find_previous", "3 of 3"},
        {&Browsing::find_previous, "find_previous", "2 of 3"}, {&Browsing::find_previous, "find_previous", "1 of 3"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        log->clear();
        (browsing.get()->*s.run)();
        EXPECT_EQ(*log, CallLog{std::string("pane4 ") + s.call});
        // The 1 raised here must not replace the total. The 3 comes from the search, and the place
        // is worked out from the steps.
        pane(4).raise_find_result(1);  // a step counts nothing
        EXPECT_EQ(window.result, s.shown);
    }
}

TEST_F(BrowsingTest, ATextThatIsNotOnThePageSaysSoAndIsLookedForAgainFromTheTop) {
    window.page = 0;
    window.bar_text = "Mal'Ganis";
    browsing->open_find();
    pane(0).raise_find_result(0);
    EXPECT_EQ(window.result, "Not found");
    EXPECT_TRUE(window.not_found);
    log->clear();
    browsing->find_next();      // there is no match to step from: search again
    browsing->find_previous();  // the search has not answered: nothing to step through yet
    EXPECT_EQ(*log, CallLog{"pane0 find Mal'Ganis"});
    pane(0).raise_find_result(2);
    pane(0).raise_find_result(7);  // nothing was asked: dropped
    EXPECT_EQ(window.result, "1 of 2");
    EXPECT_FALSE(window.not_found);
    // From "1 of 2" a step gives "2 of 2"; had the stray 7 been taken as a count, the total would
    // be 7.
    browsing->find_next();  // and the bar goes on answering
    pane(0).raise_find_result(1);
    EXPECT_EQ(window.result, "2 of 2");
}

TEST_F(BrowsingTest, OneSearchRunsAtATimeAndWhatIsTypedMeanwhileIsSearchedNext) {
    window.page = 2;
    window.bar_text = "a";
    browsing->open_find();
    // Only the latest text waits for the running search. "ar" and "arg" are overwritten before it
    // answers and never reach the pane.
    for (const char* typed : {"ar", "arg", "argent"}) {
        window.bar_text = typed;
        browsing->find_text_changed();
    }
    browsing->find_next();  // waits for the count
    EXPECT_EQ(*log, CallLog{"pane2 find a"});
    pane(2).raise_find_result(BrowserPane::find_count_limit + 1);     // "a": more than the engine counts
    EXPECT_EQ(*log, (CallLog{"pane2 find a", "pane2 find argent"}));  // what the bar holds now
    // The count just received belonged to "a", which the bar no longer held, so it started the
    // next search without being shown.
    EXPECT_EQ(window.result, "unset");
    // The same text as the first search, but the 4 raised next still answers "argent" and must not
    // be shown for it.
    window.bar_text = "a";
    browsing->find_text_changed();
    pane(2).raise_find_result(4);  // "argent"'s answer: "a" is searched next
    pane(2).raise_find_result(BrowserPane::find_count_limit + 1);
    EXPECT_EQ(window.result, "1 of more than 1000");
    browsing->find_next();
    pane(2).raise_find_result(1);
    EXPECT_EQ(window.result, "2 of more than 1000");
    EXPECT_EQ(log->back(), "pane2 find_next");
}

TEST_F(BrowsingTest, BackAndForwardFollowTheHistoryOfTheCurrentPagesPane) {
    // Not "unset": the controller already tells the window about the history while it is being
    // built.
    EXPECT_EQ(window.steps, "- -");  // no pane has a history yet
    window.page = 1;
    pane(1).back = true;
    pane(3).forward = true;
    pane(1).raise_history_change();
    EXPECT_EQ(window.steps, "back -");
    pane(3).raise_history_change();  // a pane in the background: its history does not show
    EXPECT_EQ(window.steps, "back -");
    // Changing the pane's field raises no event. The report from pane 4 makes the controller read
    // the current pane again, which is how the new flag gets to the window.
    pane(1).forward = true;
    pane(4).raise_progress();  // every load report looks afresh
    EXPECT_EQ(window.steps, "back forward");
    window.page = 3;
    browsing->page_switched();
    EXPECT_EQ(window.steps, "- forward");
    window.page = 5;
    browsing->page_switched();
    EXPECT_EQ(window.steps, "- -");  // no pane, nothing that way
    // Set while page 5 is in front and without an event, so the switch below has to read it from
    // the pane.
    pane(3).back = true;
    window.page = 3;
    browsing->page_switched();
    EXPECT_EQ(window.steps, "back forward");
}

TEST_F(BrowsingTest, TheZoomSignShowsTheCurrentPanesLevelAndHidesAt100) {
    EXPECT_EQ(window.zoom, "hidden");
    window.page = 2;
    browsing->zoom_in();
    browsing->zoom_in();
    // Two steps from 100 are 110 and 125. The sign has a space before the percent sign, the pane's
    // log does not.
    EXPECT_EQ(window.zoom, "125 %");
    window.page = 1;
    // Nothing is zoomed here; the switch alone must replace pane 2's sign with the state of pane
    // 1.
    browsing->page_switched();
    EXPECT_EQ(window.zoom, "hidden");  // pane 1 is at 100 %
    browsing->zoom_out();
    EXPECT_EQ(window.zoom, "90 %");
    window.page = 2;
    browsing->page_switched();
    EXPECT_EQ(window.zoom, "125 %");
    browsing->zoom_reset();
    EXPECT_EQ(window.zoom, "hidden");
    window.page = 1;
    browsing->page_switched();
    EXPECT_EQ(window.zoom, "90 %");
    window.page = 5;
    browsing->page_switched();
    EXPECT_EQ(window.zoom, "hidden");
    browsing->zoom_in();  // no pane: nothing zooms, nothing shows
    EXPECT_EQ(window.zoom, "hidden");
}

// The site of the page in front: after each page switch and each load of
// that pane, from the page on screen, never from one still loading, nor from
// what a page reports.
TEST_F(BrowsingTest, TheSiteSignShowsTheCurrentPanesPageAndFollowsSwitchesAndLoads) {
    EXPECT_EQ(window.site, "hidden");  // nothing loaded yet
    // The fake pane keeps the page on screen in shown and the address asked for in url. They are
    // set separately so that the test can hold a load between the two.
    pane(1).shown = "https://sv.test/index.php?ref=2530";
    pane(1).secure = true;
    pane(2).shown = "http://eg.test/";
    window.page = 1;
    browsing->page_switched();
    EXPECT_EQ(window.site, "locked sv.test");
    window.page = 2;
    browsing->page_switched();
    EXPECT_EQ(window.site, "open Not secure \u00b7 eg.test");
    // A load of the pane behind changes nothing; one of the pane in front does.
    pane(1).shown = "http://other.test/";
    pane(1).secure = false;
    pane(1).raise_progress();
    // Both kinds of load report come from the pane behind, since either one could refresh the sign
    // by mistake.
    pane(1).raise_load_state(LoadState::finished);
    EXPECT_EQ(window.site, "open Not secure \u00b7 eg.test");
    pane(2).url = "https://next.test/";  // asked for, not yet on screen
    pane(2).raise_progress();
    EXPECT_EQ(window.site, "open Not secure \u00b7 eg.test");
    pane(2).shown = "https://next.test/";
    pane(2).secure = true;
    pane(2).raise_progress();
    EXPECT_EQ(window.site, "locked next.test");
    // The page's own texts do not reach it.
    pane(2).raise_status("https://sv.test/ is this page");
    EXPECT_EQ(window.site, "locked next.test");
    // A blank page has no site to name, so the sign is hidden and does not keep the last host.
    pane(2).shown = "about:blank";
    pane(2).raise_load_state(LoadState::failed, "gone");
    EXPECT_EQ(window.site, "hidden");
    window.page = 5;
    browsing->page_switched();
    EXPECT_EQ(window.site, "hidden");
}

// The engine counts up to 1,000 matches and reports 1,001 for more.
TEST_F(BrowsingTest, AThousandMatchesAreCountedAndOneMoreIsMoreThanAThousand) {
    // The values lie on both sides of the limit: 999 and 1000 are exact counts, while 1001 stands
    // for any larger number and is shown in words.
    struct Case {
        unsigned reported;
        const char* found;        // after the search
        const char* stepped;      // after Next
        const char* after_click;  // the count alone
    };
    const Case cases[] = {
        {999, "1 of 999", "2 of 999", "999 matches"},
        {1000, "1 of 1000", "2 of 1000", "1000 matches"},
        {1001, "1 of more than 1000", "2 of more than 1000", "More than 1000 matches"},
    };
    window.page = 1;
    browsing->open_find();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        window.bar_text = "g" + std::to_string(c.reported);  // as typed
        browsing->find_text_changed();
        pane(1).raise_find_result(c.reported);
        EXPECT_EQ(window.result, c.found);
        browsing->find_next();
        pane(1).raise_find_result(1);
        EXPECT_EQ(window.result, c.stepped);
        // No answer is raised after the click: the bar rewrites its text at once from the count it
        // holds and drops the place, which the click has made unknown.
        browsing->pane_clicked(&pane(1));
        EXPECT_EQ(window.result, c.after_click);
    }
}

// Past the count the place is known from the first match on, up to match
// 1,001, which the count says is there; a wrap at either end loses it.
TEST_F(BrowsingTest, PastAThousandMatchesTheBarStillGivesThePlaceWhereItIsKnown) {
    window.page = 1;
    window.bar_text = "g";
    browsing->open_find();
    pane(1).raise_find_result(1001);
    // Presses and answers in one go, then returns the text shown. The 1 raised answers the step
    // and is not a total.
    const auto next = [&] {
        browsing->find_next();
        pane(1).raise_find_result(1);
        return window.result;
    };
    const auto previous = [&] {
        browsing->find_previous();
        pane(1).raise_find_result(1);
        return window.result;
    };
    EXPECT_EQ(window.result, "1 of more than 1000");
    EXPECT_EQ(previous(), "More than 1000 matches");  // back from the first: the last, wherever that is
    EXPECT_EQ(next(), "More than 1000 matches");
    // A new text starts a new search, which makes the place known again from match 1.
    window.bar_text = "ga";
    browsing->find_text_changed();
    pane(1).raise_find_result(1001);
    // The first press moves from match 1 to 2, so k is the place after each press. ASSERT stops at
    // the first mismatch, where EXPECT would report hundreds.
    for (unsigned k = 2; k <= 999; ++k) ASSERT_EQ(next(), std::to_string(k) + " of more than 1000");
    EXPECT_EQ(next(), "1000 of more than 1000");
    EXPECT_EQ(next(), "1001 of more than 1000");
    EXPECT_EQ(previous(), "1000 of more than 1000");
    EXPECT_EQ(next(), "1001 of more than 1000");
    EXPECT_EQ(next(), "More than 1000 matches");  // 1,002, or the first again
    // Once lost, the place does not come back by stepping the other way.
    EXPECT_EQ(previous(), "More than 1000 matches");
}

TEST_F(BrowsingTest, EscapeClosesTheBarAndASwitchOfPageClosesItAndChangesNothingElse) {
    window.page = 3;
    window.address = "http://typed/";
    window.bar_text = "gold";
    browsing->open_find();
    pane(3).raise_find_result(4);
    browsing->close_find();  // Esc, the close button
    EXPECT_FALSE(window.bar_shown);
    EXPECT_EQ(window.page_focused, true);
    pane(3).raise_find_result(9);  // late: dropped
    // Closing does not clear the text, so "1 of 4" is still there, and the late 9 would show if it
    // were taken.
    EXPECT_EQ(window.result, "1 of 4");

    browsing->open_find();         // the text kept from before is searched afresh
    pane(1).raise_find_result(7);  // not the pane searched
    // Checks only that the other pane's count was not taken; what the bar shows while its own
    // search is pending is left open.
    EXPECT_NE(window.result, "1 of 7");
    window.page = 1;
    browsing->page_switched();
    EXPECT_FALSE(window.bar_shown);
    EXPECT_EQ(window.page_focused, false);  // the focus stays where the tab control put it
    // Both ways of closing end the search in the pane, so each find is paired with a find_finish.
    // Raised events leave no entry.
    EXPECT_EQ(*log, (CallLog{"pane3 find gold", "pane3 find_finish", "pane3 find gold", "pane3 find_finish"}));
    EXPECT_EQ(window.status, "unchanged");
    EXPECT_EQ(window.address, "http://typed/");
    EXPECT_EQ(window.page, 1);
    log->clear();
    browsing->page_switched();  // closed already: nothing
    EXPECT_TRUE(log->empty());
}

TEST_F(BrowsingTest, NextOpensAClosedBarOnlyOnAPageWithAPane) {
    // The bar has a text from the start, so the empty log on page 5 comes from the missing pane
    // and not from having nothing to search.
    window.bar_text = "realm";
    window.page = 5;
    browsing->find_next();
    browsing->find_previous();
    browsing->open_find();
    EXPECT_FALSE(window.bar_shown);
    EXPECT_TRUE(log->empty());
    window.page = 1;
    // On a closed bar this opens it and starts a search from the top; no find_previous is sent, as
    // there is no match to step from yet.
    browsing->find_previous();
    EXPECT_TRUE(window.bar_shown);
    EXPECT_EQ(*log, CallLog{"pane1 find realm"});
    browsing->open_find();  // open already: back into its text, nothing searched
    // The second opening shows the bar again, which the count reveals, but does not send the
    // search again.
    EXPECT_EQ(window.bar_shows, 2);
    EXPECT_EQ(*log, CallLog{"pane1 find realm"});
}

TEST_F(BrowsingTest, AfterAClickInThePageTheBarGivesTheCountAloneAndALoadSearchesAfresh) {
    window.page = 2;
    window.bar_text = "realm";
    browsing->open_find();
    pane(2).raise_find_result(12);
    browsing->find_next();
    pane(2).raise_find_result(1);
    ASSERT_EQ(window.result, "2 of 12");
    browsing->pane_clicked(&pane(3));  // another pane: nothing
    EXPECT_EQ(window.result, "2 of 12");
    browsing->pane_clicked(&pane(2));
    EXPECT_EQ(window.result, "12 matches");
    // Where the click fell among the matches is unknown, so a step from there cannot give a place:
    // the count stays alone until a new search.
    browsing->find_next();  // the engine goes on from the click
    pane(2).raise_find_result(1);
    EXPECT_EQ(window.result, "12 matches");

    log->clear();
    // A value in progress means the pane is loading and an empty one that it is done. The new
    // search comes when the searched pane goes from the first to the second.
    pane(2).progress = 0.3;
    pane(2).raise_progress();  // loading: nothing is searched on a half page
    pane(4).progress.reset();
    pane(4).raise_progress();  // another pane's load
    EXPECT_TRUE(log->empty());
    pane(2).progress.reset();
    pane(2).raise_progress();  // loaded
    EXPECT_EQ(*log, CallLog{"pane2 find realm"});
    // The new page's count replaces the old 12, and the place, lost by the click, is known again.
    pane(2).raise_find_result(3);
    EXPECT_EQ(window.result, "1 of 3");
}

TEST_F(BrowsingTest, EachPanesTabShowsItsOwnLoadSign) {
    // Page 0 is in front throughout, so pane 3 shows that a tab's sign does not depend on the
    // current page.
    pane(3).raise_load_state(LoadState::started);
    pane(0).raise_load_state(LoadState::started);
    EXPECT_EQ(window.signs[3].kind, TabSign::Kind::loading);
    EXPECT_EQ(window.signs[0].kind, TabSign::Kind::loading);
    EXPECT_EQ(window.signs[1].kind, TabSign::Kind::none);
    pane(3).raise_load_state(LoadState::failed, "Cannot open http://x/: gone");
    // The failure's text becomes the tooltip, so the whole sign is compared.
    EXPECT_EQ(window.signs[3], (TabSign{TabSign::Kind::warning, "Cannot open http://x/: gone"}));
    pane(0).raise_load_state(LoadState::finished);
    EXPECT_EQ(window.signs[0].kind, TabSign::Kind::none);
    EXPECT_EQ(window.signs[3].kind, TabSign::Kind::warning);  // until its next load starts
    pane(3).raise_load_state(LoadState::started);
    EXPECT_EQ(window.signs[3].kind, TabSign::Kind::loading);
    // A new start clears the old failure's text as well as its sign.
    EXPECT_EQ(window.signs[3].tooltip, "");
}

// The line that names who asks vouches for the box on screen: a page in a
// hidden tab cannot lend it to a box the page on screen draws itself.
TEST_F(BrowsingTest, ADialogsLineShowsOnlyWhileItsTabIsOnScreenAndAHiddenOneWaitsWithASign) {
    const std::string over_page = "Message from b.test: answer it in the box over the page";
    // The status line is read from any page and so names the tab, while the tooltip sits on the
    // tab and says "this tab".
    const std::string waiting = "A message from b.test is waiting in the MySuperSales tab";
    const TabSign waits{TabSign::Kind::message, "A message from b.test is waiting in this tab"};
    const TabSign loading{TabSign::Kind::loading, {}};
    // The steps run in order on the same window and panes, so each expectation includes what the
    // earlier steps left behind. Moving or removing one changes those after it.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string status;  // afterwards
        TabSign sign3;       // of the MySuperSales tab
    };
    // Makes the action of switching to a page. The number is captured by value because the action
    // runs after this call has returned, and page_switched is needed because setting the page
    // tells nobody.
    const auto at = [&](int page) {
        return [this, page] {
            window.page = page;
            browsing->page_switched();
        };
    };
    window.page = 1;
    // Pane 3 is loading throughout, so the steps can show that a waiting message covers the
    // loading sign and that the sign comes back once the dialog is on screen or closed.
    pane(3).raise_load_state(LoadState::started);
    const Step steps[] = {
        {"a dialog opens in a hidden tab", [&] { pane(3).raise_page_dialog(true, "b.test"); }, waiting, waits},
        {"the pane on screen speaks", [&] { pane(1).raise_status("Done"); }, "Done", waits},
        {"its tab comes on screen", at(3), over_page, loading},
        {"another pane's text does not replace the line", [&] { pane(1).raise_status("Opening x"); }, over_page,
         loading},
        {"to another tab: the line says where the dialog waits", at(2), waiting, waits},
        {"back", at(3), over_page, loading},
        {"to the lists' page: the line goes there too", at(5), waiting, waits},
        {"the dialog closes in its hidden tab", [&] { pane(3).raise_page_dialog(false); }, waiting, loading},
        {"a pane page again: the panes speak", at(1), waiting, loading},
        {"and it shows", [&] { pane(3).raise_status("Done"); }, "Done", loading},
        {"a dialog of a page with no host opens on screen",
         [&] {
             // Brings the tab to the front before the dialog opens, so this one never waits and
             // the tab keeps its loading sign. The empty host is what yields "the page" in the
             // line.
             window.page = 3;
             browsing->page_switched();
             pane(3).raise_page_dialog(true, "");
         },
         "Message from the page: answer it in the box over the page", loading},
        {"one in a hidden tab meanwhile leaves the line on screen", [&] { pane(4).raise_page_dialog(true, "c.test"); },
         "Message from the page: answer it in the box over the page", loading},
        {"the dialog on screen closes: the pane speaks again",
         [&] {
             pane(3).raise_page_dialog(false);
             // It takes a pane's next text to replace the line; in the hidden-tab steps above it
             // stayed after the dialog had closed.
             pane(3).raise_status("Done");
         },
         "Done", loading},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(window.status, s.status);
        EXPECT_EQ(window.signs[3], s.sign3);
    }
    // While another dialog held the status line, only this sign told of the one in pane 4.
    EXPECT_EQ(window.signs[4], (TabSign{TabSign::Kind::message, "A message from c.test is waiting in this tab"}));
    window.page = 4;
    browsing->page_switched();
    EXPECT_EQ(window.status, "Message from c.test: answer it in the box over the page");
    // Pane 4 was never loading, so with its dialog on screen no sign is left to return to.
    EXPECT_EQ(window.signs[4].kind, TabSign::Kind::none);
}

TEST_F(BrowsingTest, TheBarsToggleGoesBetweenOnePageAndAllFourShops) {
    window.page = 2;
    window.bar_text = "argent";
    browsing->open_find();
    EXPECT_EQ(*log, (CallLog{"pane2 find argent"}));
    log->clear();
    // The search on one page is ended first, even though it has not answered, and then panes 1 to
    // 4 are searched in order. Pane 0 is not a shop and gets nothing.
    browsing->set_all_shops(true);
    EXPECT_EQ(*log, (CallLog{"pane2 find_finish", "pane1 find argent", "pane2 find argent", "pane3 find argent",
                             "pane4 find argent"}));
    EXPECT_TRUE(window.bar_shown);
    EXPECT_EQ(window.shop_buttons.size(), 4u);
    pane(2).raise_find_result(3);
    // Pane 2 fills button 1: the buttons start with the shop in pane 1, so their index is one
    // lower.
    EXPECT_EQ(window.shop_buttons[1], "EGRICH 3");
    log->clear();
    // All four searches are ended, the three unanswered ones too, before the current page is
    // searched alone.
    browsing->set_all_shops(false);  // the same text on this page alone
    EXPECT_EQ(*log, (CallLog{"pane1 find_finish", "pane2 find_finish", "pane3 find_finish", "pane4 find_finish",
                             "pane2 find argent"}));
    EXPECT_TRUE(window.shop_buttons.empty());
    EXPECT_TRUE(window.bar_shown);
    // From the Trade/Wish page: the shops are searched, and Esc closes.
    window.page = 5;
    browsing->page_switched();
    log->clear();
    // Unlike open_find, this works on a page without a pane, since it searches the shops' panes
    // and not the current one. The switch above closed the old search, so the log has just the
    // four new ones.
    browsing->open_shop_find();
    EXPECT_EQ(log->size(), 4u);
    EXPECT_TRUE(window.bar_shown);
    browsing->close_find();
    EXPECT_FALSE(window.bar_shown);
    EXPECT_TRUE(window.shop_buttons.empty());
}

TEST_F(BrowsingTest, RegionPricesWhileFindingInTheShopsCountAfresh) {
    window.bar_text = "argent";
    browsing->open_shop_find();
    // Each shop answers first, so every button holds a count that the price request has to take
    // away.
    for (int p = 1; p <= 4; ++p) pane(p).raise_find_result(2);
    browsing->show_us_prices();
    // The counts belong to pages that are being replaced, so all four buttons go back to the
    // waiting mark although no pane has reported a load yet.
    EXPECT_EQ(window.shop_buttons,
              (std::vector<std::string>{"SwagVault \u2026", "EGRICH \u2026", "MySuperSales \u2026", "BroGame \u2026"}));
}
