#include <gtest/gtest.h>

#include <functional>

#include "browse/browsing.hpp"
#include "support/fake_pane.hpp"
#include "support/test_catalogue.hpp"

using namespace orvanta;
using orvanta::test::CallLog;
using orvanta::test::RecordingPane;

namespace {

struct FakeWindow : WindowSurface {
    int page = 0;
    std::string address;
    std::string status = "unchanged";
    int progress_shown = 0;
    std::optional<double> progress;
    int current_page() const override { return page; }
    std::string address_text() const override { return address; }
    void set_address_text(const std::string& t) override { address = t; }
    void set_status_text(const std::string& t) override { status = t; }
    void show_load_progress(std::optional<double> p) override {
        ++progress_shown;
        progress = p;
    }
};

class BrowsingTest : public ::testing::Test {
protected:
    BrowsingTest() {
        for (int i = 0; i < pane_count; ++i) {
            panes_[i] = std::make_unique<RecordingPane>(i, log);
            raw_[i] = panes_[i].get();
        }
        browsing = std::make_unique<Browsing>(window, raw_, orvanta::test::test_catalogue());
    }
    RecordingPane& pane(int i) { return *panes_[i]; }

    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    FakeWindow window;
    std::array<std::unique_ptr<RecordingPane>, pane_count> panes_;
    std::array<BrowserPane*, pane_count> raw_{};
    std::unique_ptr<Browsing> browsing;
};

}  // namespace

TEST_F(BrowsingTest, StartUpSendsEachPaneToItsStartPageInPaneOrder) {
    browsing->navigate_to_start_pages();
    EXPECT_EQ(*log, (CallLog{"pane0 navigate http://home.test/",
                             "pane1 navigate http://sv.test/index.php?ref=2530&cPath=145&affiliate_banner_id=2",
                             "pane2 navigate http://eg.test/index.php?ref=30&cPath=0&affiliate_banner_id=2",
                             "pane3 navigate http://track.test/x",
                             "pane4 navigate http://bro.test/affiliate/idevaffiliate.php?id=175"}));
}

TEST_F(BrowsingTest, RegionButtonsNavigateTheFourSellerPanesInTheirOrderFromAnyPage) {
    const CallLog us = {"pane3 navigate http://mss.test/mg/?gid=37",
                        "pane2 navigate http://eg.test/index.php?ref=30&cPath=0&affiliate_banner_id=2",
                        "pane1 navigate http://sv.test/index.php?ref=2530&cPath=145&affiliate_banner_id=2",
                        "pane4 navigate http://bro.test/World-of-Warcraft-US-c-167.html"};
    const CallLog eu = {"pane1 navigate http://sv.test/world-of-warcraft-eur-c-386.html",
                        "pane2 navigate http://eg.test/world-of-warcraft-eur-c-386.html",
                        "pane3 navigate http://mss.test/mg/?gid=38",
                        "pane4 navigate http://bro.test/world-of-warcraft-eu-c-326.html"};
    for (int page : {0, 2, 5, 8}) {
        SCOPED_TRACE(page);
        window.page = page;
        log->clear();
        browsing->show_us_prices();
        EXPECT_EQ(*log, us);
        log->clear();
        browsing->show_eu_prices();
        browsing->show_eu_prices();  // twice: the same four requests twice
        CallLog twice = eu;
        twice.insert(twice.end(), eu.begin(), eu.end());
        EXPECT_EQ(*log, twice);
        EXPECT_EQ(window.page, page);
        EXPECT_EQ(window.status, "unchanged");
    }
}

TEST_F(BrowsingTest, EachCommandActsOnThePaneOfTheCurrentPageOnly) {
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
    window.page = 5;
    browsing->stop();
    window.page = 4;
    browsing->go_to_address();
    EXPECT_EQ(*log, (CallLog{"pane3 stop", "pane1 stop", "pane4 navigate "}));  // the empty text too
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
    for (int page : {5, 6, 7, 8}) {
        window.page = page;
        pane(2).raise_status("ignored");
        EXPECT_EQ(window.status, "");
    }
}

TEST_F(BrowsingTest, ProgressOfAnyPanePutsTheCurrentPanesAddressInTheBox) {
    for (int i = 0; i < pane_count; ++i) pane(i).url = "http://pane" + std::to_string(i) + "/";
    window.page = 1;
    window.address = "half-typed addr";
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
    EXPECT_EQ(window.progress_shown, 3);
}
