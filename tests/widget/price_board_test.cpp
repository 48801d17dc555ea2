// The price board's widget, with real widgets.
#include <gtest/gtest.h>

#include <gtkmm/window.h>

#include "prices/price_board.hpp"
#include "support/ui_wait.hpp"

using namespace orvanta;
using orvanta::test::wait_until;

// Takes one board through its whole life: shown, told the outcome of each shop's reading, copied,
// filtered by an amount and hidden. The four shops are given four different outcomes: a priced
// row, a failure, a page without rows and a refusal.
TEST(PriceBoardWidget, ShowsTheLinesAsEachShopIsReadAndCopiesThemWithTheHeadings) {
    PriceBoard board({"SwagVault", "EGRICH", "MySuperSales", "BroGame"});
    std::vector<bool> shown;
    board.on_shown = [&](bool s) { shown.push_back(s); };
    board.show_board("amberwatch");
    EXPECT_TRUE(board.get_visible());
    EXPECT_EQ(board.lines_view().get_model()->children().size(), 4u);  // "loading…" for each
    PageRows rows;
    // The row's own text names no amount; the 10,000 stands only in the second string of the price
    // cell. The copied line below must still show it as "10,000 g".
    rows.rows.push_back(
        {PageRow::Kind::table_row, "Amberwatch\n$113.34", {{"Amberwatch", ""}, {"$113.34", "10,000 gold"}}, 0});
    board.shop_read(0, rows);
    board.shop_failed(1);
    board.shop_read(2, PageRows{});
    board.shop_read(3, RowsFailure::refused);
    const std::string copy = board.copy_text();
    EXPECT_EQ(copy.substr(0, copy.find('\n')), "Shop\tRow\tAmount\tPrice\tPer 1,000 g\tBest");
    // 113.34 for 10,000 makes 11.334 for each 1,000, shown as $11.33. No other shop gave a price,
    // so this line is the cheapest.
    EXPECT_NE(copy.find("SwagVault\tAmberwatch\t10,000 g\t$113.34\t$11.33\tcheapest\n"), std::string::npos) << copy;
    // A shop that failed, refused or had no rows keeps a line of its own: one priced line and
    // three without a price make four.
    EXPECT_EQ(board.lines_view().get_model()->children().size(), 4u);
    // Only the shop's name and the space after it, ten characters, are compared, as the rest of
    // the text tells when the shop was read.
    EXPECT_EQ(board.freshness().get_text().substr(0, 10), "SwagVault ");
    // Text that is no amount marks the field at once, and a readable amount, with its thousands
    // comma, takes the mark away and adds a fifth line.
    board.amount_wanted().set_text("lots");
    EXPECT_TRUE(board.amount_wanted().get_style_context()->has_class("not-found"));
    board.amount_wanted().set_text("20,000");
    EXPECT_FALSE(board.amount_wanted().get_style_context()->has_class("not-found"));
    EXPECT_EQ(board.lines_view().get_model()->children().size(), 5u);
    // Hiding a board that is already hidden must not report again, so the second call adds nothing
    // to the list.
    board.hide_board();
    board.hide_board();
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

// The board as wide as a pane at the design's size: a row of 80 characters
// is cut short with "…", and every other column, "Best" last, still shows.
TEST(PriceBoardWidget, ALongRowLeavesEveryColumnInSight) {
    Gtk::Window window;
    window.set_default_size(840, 300);
    PriceBoard board({"SwagVault", "EGRICH", "MySuperSales", "BroGame"});
    window.add(board);
    window.show_all();
    board.show_board("amberwatch");
    PageRows rows;
    const std::string realm = "Amberwatch " + std::string(69, 'w');  // 80 characters
    rows.rows.push_back({PageRow::Kind::table_row,
                         realm + "\nUSD 1,113.34\nin stock",
                         {{realm, "Server"}, {"USD 1,113.34", "10,000 gold"}, {"in stock", ""}},
                         0});
    board.shop_read(0, rows);
    // A widget not yet laid out has a width of 1, and column offsets mean nothing before layout.
    // The short pump afterwards lets the columns settle.
    ASSERT_TRUE(wait_until([&] { return board.lines_view().get_allocated_width() > 1; }));
    test::pump_for(100);
    // Columns count from 0, so 5 is the sixth heading, "Best".
    Gtk::TreeViewColumn* best = board.lines_view().get_column(5);
    ASSERT_NE(best, nullptr);
    // The parent's width is the measure, because a view wider than its parent would hold the
    // column without showing it.
    const int view_width = board.lines_view().get_parent()->get_allocated_width();
    SCOPED_TRACE("Best at " + std::to_string(best->get_x_offset()) + " + " + std::to_string(best->get_width()) +
                 " in " + std::to_string(view_width));
    EXPECT_LE(best->get_x_offset() + best->get_width(), view_width);
    // The long column gives way but must not be squeezed to nothing: over 100 pixels stay for its
    // text.
    EXPECT_GT(board.lines_view().get_column(1)->get_width(), 100);
    // The line above says when each of the four shops was read, the last one too.
    board.shop_read(1, PageRows{});
    board.shop_read(2, PageRows{});
    board.shop_read(3, PageRows{});
    test::pump_for(100);
    const auto layout = board.freshness().get_layout();
    // The label's text is the full string even when it is drawn cut short, so the checks on the
    // layout below are needed as well.
    EXPECT_NE(board.freshness().get_text().raw().find("BroGame"), std::string::npos);
    EXPECT_FALSE(layout->is_ellipsized());
    int text_width = 0, text_height = 0;
    layout->get_pixel_size(text_width, text_height);
    EXPECT_LE(text_height, board.freshness().get_allocated_height());
    EXPECT_LE(text_width, board.freshness().get_allocated_width());
}

// A watch's change shows before its line's price, and comes in place: the
// lines, the one selected and the keyboard's cursor stay as they are (a
// round of checks changes the marks page by page).
TEST(PriceBoardWidget, AWatchedLinesMarkComesInPlaceKeepingTheCursorAndSelection) {
    PriceBoard board({"SwagVault", "EGRICH", "MySuperSales", "BroGame"});
    Direction went = Direction::none;
    // The mark is asked for by the line's price and reads the variable by reference, so the test
    // changes the answer by setting it and calling show_marks().
    board.line_mark = [&](const BoardLine& line) { return line.price == "$113.34" ? went : Direction::none; };
    board.show_board("amberwatch");
    PageRows rows;
    for (const char* price : {"$113.34", "$120.00", "$130.00"})
        rows.rows.push_back({PageRow::Kind::table_row,
                             std::string("Amberwatch\n") + price,
                             {{"Amberwatch", ""}, {price, "10,000 gold"}},
                             0});
    board.shop_read(0, rows);
    Gtk::TreeView& view = board.lines_view();
    const auto store = view.get_model();
    const Gtk::TreeModel::Path third("2");
    view.set_cursor(third);
    // An iterator into the list store stops being valid when its row is removed or the store is
    // cleared, so keeping one shows whether the lines were rebuilt.
    const auto first = store->children().begin();
    const auto price = [&](int line) {
        Glib::ustring text;
        // Model column 3 holds the price as shown, with the mark in the same string.
        store->children()[line]->get_value(3, text);
        return text.raw();
    };
    EXPECT_EQ(price(0), "$113.34");
    went = Direction::down;
    board.show_marks();
    EXPECT_EQ(price(0), "\u25BC $113.34");
    EXPECT_EQ(price(1), "$120.00");
    Gtk::TreeModel::Path cursor;
    Gtk::TreeViewColumn* column = nullptr;
    view.get_cursor(cursor, column);
    EXPECT_EQ(cursor, third) << "the cursor stays";
    EXPECT_TRUE(view.get_selection()->is_selected(third));
    EXPECT_TRUE(Glib::RefPtr<Gtk::ListStore>::cast_dynamic(store)->iter_is_valid(first)) << "the same lines";
    // Taking the mark away must bring back the bare price, with no old arrow left in front.
    went = Direction::none;
    board.show_marks();
    EXPECT_EQ(price(0), "$113.34");
}
