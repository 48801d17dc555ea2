// The watched-prices window over a running watch whose check pages are
// recording fakes: its lines and chart, Check every, Tell me only below,
// Remove, Check now, and the change shown until the window has been seen;
// every change reaches the watch file. Runs on a display of its own: the
// window takes the marks away when it loses the keyboard focus, which
// another test's window on the same display can take at any time.
#include "prices/watch_window.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "prices/watch_file.hpp"
#include "support/fake_pane_widget.hpp"
#include "support/temp_folder.hpp"
#include "support/ui_wait.hpp"

using namespace orvanta;
using namespace orvanta::test;

namespace {

constexpr std::int64_t t0 = 1'735'911'900;  // 2025-01-03 13:45:00 UTC

Watch kept(int shop, const std::string& row, std::int64_t first, std::int64_t last) {
    const auto dollars = [](std::int64_t c) {
        char text[32];
        std::snprintf(text, sizeof text, "$%lld.%02lld", static_cast<long long>(c / 100),
                      static_cast<long long>(c % 100));
        return WatchPrice{c, text};
    };
    Watch w;
    w.target = {shop, "http://shop" + std::to_string(shop) + ".test/prices", "Amberwatch", row, "10,000 g", "USD"};
    w.began = t0;
    w.first = dollars(first);
    w.last = w.seen = dollars(last);
    w.history = {{t0 + 900, CheckKind::price, dollars(last), ""}, {t0 + 1800, CheckKind::failed, {}, "Not Found"}};
    return w;
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class WatchWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<Watch> watches = {kept(1, "Amberwatch \u00b7 Horde", 11334, 11000),
                                      kept(3, "Amberwatch \u00b7 Alliance", 5000, 5100)};
        std::ofstream(path, std::ios::binary) << watch_file_bytes(15, watches);
        PriceWatchSetup s;
        s.file = path;
        s.shop_captions = {"SwagVault", "EGRICH", "MySuperSales", "BroGame"};
        s.make_check_pane = [this](PaneWidget* partner) {
            auto pane = std::make_unique<FakePaneWidget>(9, log);
            made.push_back(pane.get());
            partners.push_back(partner);
            ++panes_made;
            return pane;
        };
        s.notify = [this](const WatchNotice& n) {
            notices.push_back(n);
            return true;
        };
        s.tell = [](const std::string&) {};
        s.answer_limit = std::chrono::milliseconds(300);
        watch = std::make_unique<PriceWatch>(s);
        window = std::make_unique<WatchWindow>(*watch, [this](int shop, const std::string& address) {
            opened.push_back(std::to_string(shop) + " " + address);
        });
        // Other tests share the display and move its pointer: with no window
        // manager the focus follows the pointer, and focus coming and going
        // would count the window as seen before the test hides it. Off the
        // screen, no pointer comes by.
        window->set_accept_focus(false);
        window->move(-4000, -4000);
        window->show();
        ASSERT_TRUE(wait_until([&] { return window->line_count() == 2; }));
    }
    bool file_says(const std::string& text) { return file_text(path).find(text) != std::string::npos; }

    TempFolder folder;
    std::filesystem::path path = folder / watch_file_name;
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::vector<FakePaneWidget*> made;  // alive only while their check, or their round, is
    std::vector<PaneWidget*> partners;  // the pane each was made to share a web process with
    int panes_made = 0;
    std::vector<WatchNotice> notices;
    std::vector<std::string> opened;
    std::unique_ptr<PriceWatch> watch;
    std::unique_ptr<WatchWindow> window;
};

}  // namespace

TEST_F(WatchWindowTest, ShowsEachWatchWithItsChangeAndLastCheckAndTheSelectedOnesChart) {
    EXPECT_EQ(window->get_title(), "Watched prices");
    EXPECT_FALSE(window->get_modal());
    const std::vector<std::string> line0 = {"SwagVault",   "Amberwatch \u00b7 Horde",   "10,000 g", "$110.00",
                                            "\u22122.9 %", "could not check: Not Found"};
    const std::vector<std::string> line1 = {"MySuperSales", "Amberwatch \u00b7 Alliance", "10,000 g", "$51.00",
                                            "+2.0 %",       "could not check: Not Found"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(window->cell_text(0, c), line0[c]);
        EXPECT_EQ(window->cell_text(1, c), line1[c]);
    }
    for (int c = 0; c < 7; ++c) EXPECT_EQ(window->list().get_column(c)->get_title(), WatchWindow::headings[c]);
    // The first line is selected: its history is drawn below.
    const Watch& first = watch->watching().watches()[0];
    EXPECT_EQ(window->selected(), first.id);
    EXPECT_EQ(window->chart().points(), chart_points(first));
    window->select(watch->watching().watches()[1].id);
    EXPECT_EQ(window->chart().points(), chart_points(watch->watching().watches()[1]));

    // Activating a line opens its page in its shop's tab.
    window->list().row_activated(Gtk::TreePath("1"), *window->list().get_column(0));
    EXPECT_EQ(opened, std::vector<std::string>{"3 http://shop3.test/prices"});
}

TEST_F(WatchWindowTest, CheckEveryAndTellMeOnlyBelowAreKeptInTheFile) {
    window->check_every().set_active_id("60");
    EXPECT_EQ(watch->watching().check_minutes(), 60);
    EXPECT_TRUE(wait_until([&] { return file_says("every 60\n"); }));

    window->below_entry().set_text("112");
    window->below_entry().activate();
    ASSERT_TRUE(watch->watching().watches()[0].below);
    EXPECT_EQ(*watch->watching().watches()[0].below, (WatchPrice{11200, "$112.00"}));
    EXPECT_EQ(window->below_entry().get_text(), "$112.00");
    EXPECT_TRUE(wait_until([&] { return file_says("below 11200 $112.00\n"); }));

    // Not a price: marked, and the threshold stays.
    window->below_entry().set_text("cheap");
    window->below_entry().activate();
    EXPECT_TRUE(window->below_entry().get_style_context()->has_class("error"));
    EXPECT_EQ(watch->watching().watches()[0].below->cents, 11200);
    // Emptied: every change is told again.
    window->below_entry().set_text("");
    window->below_entry().activate();
    EXPECT_FALSE(watch->watching().watches()[0].below);
    EXPECT_TRUE(wait_until([&] { return !file_says("below "); }));
}

TEST_F(WatchWindowTest, RemoveTakesTheSelectedWatchWithItsHistory) {
    const auto second = watch->watching().watches()[1].id;
    window->select(second);
    window->remove_button().clicked();
    EXPECT_EQ(window->line_count(), 1);
    EXPECT_EQ(watch->watching().find(second), nullptr);
    EXPECT_TRUE(wait_until([&] { return !file_says("Alliance"); }));
    EXPECT_TRUE(file_says("Amberwatch \u00b7 Horde"));
}

// The rows of shop 1's page as its pane reads them: Amberwatch Horde at `price`.
bool answer_shop1(FakePaneWidget& pane, const char* price) {
    pane.fake().url = "http://shop1.test/prices";
    pane.fake().raise_load_state(LoadState::finished);
    PageRow row;
    row.kind = PageRow::Kind::table_row;
    row.text = std::string("Amberwatch\nHorde\n") + price;
    row.cells = {{"Amberwatch", "Realm"}, {"Horde", "Side"}, {price, "10,000 gold"}};
    return pane.fake().answer_rows(PageRows{{row}, 0});
}

TEST_F(WatchWindowTest, CheckNowChecksEveryPageOneAtATimeAndTheChangeShowsUntilSeen) {
    // The lines change in place as the round goes: the keyboard's cursor stays on its line.
    const Gtk::TreeModel::Path second("1");
    window->list().set_cursor(second);
    const auto first_line = window->list().get_model()->children().begin();
    window->check_now_button().clicked();
    EXPECT_FALSE(window->check_now_button().get_sensitive()) << "while the round runs";
    EXPECT_EQ(window->state_label().get_text(), "Checking page 1 of 2\u2026");
    // The round's web process, held by a page of its own; the first page in a view of its own in it.
    ASSERT_EQ(panes_made, 2);
    FakePaneWidget* round = made[0];
    EXPECT_EQ(partners, (std::vector<PaneWidget*>{nullptr, round}));
    EXPECT_EQ(*log, (CallLog{"pane9 navigate about:blank", "pane9 navigate http://shop1.test/prices"}));
    round->fake().answers_pings = false;
    ASSERT_TRUE(answer_shop1(*made[1], "$104.50"));
    // That view is gone; the next page waits until the round's process has answered.
    ASSERT_TRUE(wait_until([&] { return log->back() == "pane9 ping_web_process"; }));
    EXPECT_EQ(watch->check(), nullptr);
    EXPECT_TRUE(watch->watching().round_running());
    ASSERT_EQ(round->fake().pings.size(), 1u);
    round->fake().pings.front()(true);
    ASSERT_EQ(panes_made, 3);
    EXPECT_EQ(partners.back(), round) << "in the same process";
    EXPECT_EQ(log->back(), "pane9 navigate http://shop3.test/prices");
    EXPECT_EQ(&watch->check()->pane(), static_cast<PaneWidget*>(made[2]));
    made[2]->fake().raise_load_state(LoadState::failed, "Cannot open http://shop3.test/prices: Not Found");
    ASSERT_TRUE(wait_until([&] { return !watch->watching().round_running(); }));
    EXPECT_EQ(watch->check(), nullptr);
    EXPECT_TRUE(window->check_now_button().get_sensitive());

    ASSERT_EQ(notices.size(), 1u) << "the failure had begun before";
    EXPECT_EQ(notices[0].body, "$104.50, was $110.00 (\u22125.0 %)");
    EXPECT_EQ(window->cell_text(0, 3), "\u25BC $104.50");
    EXPECT_EQ(window->cell_text(0, 4), "\u22127.8 %");
    EXPECT_TRUE(Glib::RefPtr<Gtk::ListStore>::cast_dynamic(window->list().get_model())->iter_is_valid(first_line));
    Gtk::TreeModel::Path cursor;
    Gtk::TreeViewColumn* column = nullptr;
    window->list().get_cursor(cursor, column);
    EXPECT_EQ(cursor, second);
    EXPECT_TRUE(wait_until([&] { return file_says("last 10450 $104.50\n"); }));
    // Seen: once the window is left, the mark goes.
    window->hide();
    EXPECT_EQ(window->cell_text(0, 3), "$104.50");
    EXPECT_TRUE(wait_until([&] { return file_says("seen 10450 $104.50\n"); }));
}

// A process that does not answer before the next page (the last page's
// unload handlers loop in it) is not the next page's: that one gets a new one.
TEST_F(WatchWindowTest, ARoundsProcessThatDoesNotAnswerGivesTheNextPageANewOne) {
    window->check_now_button().clicked();
    ASSERT_EQ(panes_made, 2);
    made[0]->fake().answers_pings = false;
    ASSERT_TRUE(answer_shop1(*made[1], "$104.50"));
    ASSERT_TRUE(wait_until([&] { return panes_made == 4; }, 5000));
    EXPECT_EQ(partners, (std::vector<PaneWidget*>{nullptr, made[0], nullptr, made[2]}));
    EXPECT_EQ(log->back(), "pane9 navigate http://shop3.test/prices");
    EXPECT_EQ(watch->watching().watches()[0].last.cents, 10450);
}

TEST(PriceWatchWithoutABus, SaysOnceThatDesktopNotificationsAreUnavailable) {
    TempFolder folder;
    std::vector<Watch> watches = {kept(1, "Amberwatch \u00b7 Horde", 11334, 11000),
                                  kept(2, "Kazzak \u00b7 Horde", 7900, 7900)};
    watches[1].target.page = watches[0].target.page;  // one page for both: one load
    std::ofstream(folder / watch_file_name, std::ios::binary) << watch_file_bytes(15, watches);
    auto log = std::make_shared<CallLog>();
    FakePaneWidget* pane = nullptr;
    std::vector<std::string> told;
    PriceWatchSetup s;
    s.file = folder / watch_file_name;
    s.shop_captions = {"SwagVault", "EGRICH", "MySuperSales", "BroGame"};
    s.make_check_pane = [&](PaneWidget*) {
        auto p = std::make_unique<FakePaneWidget>(9, log);
        pane = p.get();
        return p;
    };
    s.notify = [](const WatchNotice&) { return false; };  // no session bus
    s.tell = [&](const std::string& text) { told.push_back(text); };
    PriceWatch watch(s);
    ASSERT_TRUE(wait_until([&] { return watch.watching().watches().size() == 2; }));
    for (const char* price : {"$99.00", "$98.00"}) {
        watch.check_now();
        ASSERT_NE(pane, nullptr);
        pane->fake().url = watches[0].target.page;
        pane->fake().raise_load_state(LoadState::finished);
        PageRows rows;
        for (const auto& [realm, p] : {std::pair{"Amberwatch", price}, std::pair{"Kazzak", "$70.00"}}) {
            PageRow row;
            row.kind = PageRow::Kind::table_row;
            row.text = std::string(realm) + "\nHorde\n" + p;
            row.cells = {{realm, "Realm"}, {"Horde", "Side"}, {p, "10,000 gold"}};
            rows.rows.push_back(row);
        }
        ASSERT_TRUE(pane->fake().answer_rows(rows));
        ASSERT_TRUE(wait_until([&] { return !watch.watching().round_running(); }));
        pane = nullptr;
    }
    // Three changes to tell, two of them in one check: one line, once.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0],
              "Desktop notifications are unavailable (no session bus): price changes show in the Watched prices "
              "window and on the price board.");
    EXPECT_EQ(watch.watching().watches()[0].last.cents, 9800);
}

// A watch file that cannot be read (a loop of links) is told of once; the
// saves after it, refused for the same reason, say nothing more.
TEST(PriceWatchFile, AFileThatCannotBeReadIsToldOnceAndNeverSavedOver) {
    TempFolder folder;
    const auto file = folder / watch_file_name;
    std::filesystem::create_symlink("loop.txt", file);
    std::filesystem::create_symlink(watch_file_name, folder / "loop.txt");
    std::vector<std::string> told;
    PriceWatchSetup s;
    s.file = file;
    s.shop_captions = {"SwagVault", "EGRICH", "MySuperSales", "BroGame"};
    s.tell = [&](const std::string& text) { told.push_back(text); };
    PriceWatch watch(s);
    ASSERT_TRUE(wait_until([&] { return !told.empty(); }));
    EXPECT_EQ(told[0], "The watch file " + file.string() +
                           " could not be read whole (Too many levels of symbolic links): the watched prices show "
                           "what was read, and are not saved over it.");
    watch.set_check_minutes(30);
    watch.set_check_minutes(60);
    test::pump_for(300);
    EXPECT_EQ(told.size(), 1u) << told.back();
    EXPECT_EQ(watch.keeping_problem(), told[0]);
    EXPECT_EQ(std::filesystem::read_symlink(file), "loop.txt");
}

// The window taken down with the program while it shows a change (the
// program ended from outside: SIGTERM, a logout's end) marks nothing seen
// and writes nothing; the change shows again at the next start.
TEST(WatchWindowTakenDown, AProgramEndedFromOutsideWritesNothing) {
    TempFolder folder;
    std::vector<Watch> watches = {kept(1, "Amberwatch \u00b7 Horde", 11334, 11000)};
    watches[0].seen = watches[0].first;  // a change not seen yet
    const auto path = folder / watch_file_name;
    std::ofstream(path, std::ios::binary) << watch_file_bytes(15, watches);
    const std::string before = file_text(path);
    PriceWatchSetup s;
    s.file = path;
    s.shop_captions = {"SwagVault", "EGRICH", "MySuperSales", "BroGame"};
    auto log = std::make_shared<CallLog>();
    s.make_check_pane = [&](PaneWidget*) { return std::make_unique<FakePaneWidget>(9, log); };
    s.notify = [](const WatchNotice&) { return true; };
    s.tell = [](const std::string&) {};
    auto watch = std::make_unique<PriceWatch>(s);
    auto window = std::make_unique<WatchWindow>(*watch, [](int, const std::string&) {});
    window->set_accept_focus(false);  // as above: never counted as seen by focus
    window->move(-4000, -4000);
    window->show();
    ASSERT_TRUE(wait_until([&] { return window->line_count() == 1; }));
    pump_for(50);
    EXPECT_EQ(window->cell_text(0, 3), "\u25BC $110.00");
    window.reset();
    watch.reset();  // waits for any save it has begun
    EXPECT_EQ(file_text(path), before);
}
