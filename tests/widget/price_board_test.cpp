// The price board's widget and what it keeps across starts, with real
// widgets and files in a temp folder.
#include <gtest/gtest.h>

#include <fstream>

#include "prices/board_memory.hpp"
#include "prices/price_board.hpp"
#include "prices/recent_texts.hpp"
#include "support/bytes.hpp"
#include "support/temp_folder.hpp"
#include "support/ui_wait.hpp"

using namespace orvanta;
using orvanta::test::wait_until;

namespace {

bool load(BoardMemory& memory) {
    bool done = false;
    memory.load([&] { done = true; });
    return wait_until([&] { return done; });
}

}  // namespace

TEST(BoardMemory, KeepsTheLastTextsLastFirstAndTheTextTheBoardWasOpenForAtTheClose) {
    test::TempFolder folder;
    {
        BoardMemory memory(folder.path());
        ASSERT_TRUE(load(memory));
        EXPECT_TRUE(memory.texts().empty());
        EXPECT_FALSE(memory.open_at_close());
        EXPECT_FALSE(memory.remember("Amberwatch"));
        EXPECT_FALSE(memory.remember("Argent Dawn"));
        EXPECT_FALSE(memory.remember("amberwatch "));  // the same text again: first, once
        EXPECT_EQ(memory.texts(), (std::vector<std::string>{"amberwatch", "Argent Dawn"}));
        EXPECT_FALSE(memory.closing(std::string("Kazzak")));
    }
    EXPECT_EQ(test::file_bytes(folder.path() / recent_texts_file_name),
              "\"Kazzak\"\r\n\"amberwatch\"\r\n\"Argent Dawn\"\r\n");
    {
        BoardMemory memory(folder.path());
        ASSERT_TRUE(load(memory));
        EXPECT_EQ(memory.texts(), (std::vector<std::string>{"Kazzak", "amberwatch", "Argent Dawn"}));
        EXPECT_EQ(memory.open_at_close(), "Kazzak");
        EXPECT_FALSE(memory.closing(std::nullopt));  // closed this time
    }
    BoardMemory memory(folder.path());
    ASSERT_TRUE(load(memory));
    EXPECT_FALSE(memory.open_at_close());
    EXPECT_EQ(memory.texts().size(), 3u);
}

TEST(BoardMemory, ATextBeforeTheFilesAreReadIsKeptFirstAndNothingIsWrittenOverAFileNotRead) {
    test::TempFolder folder;
    std::ofstream(folder.path() / recent_texts_file_name, std::ios::binary) << "\"Kazzak\"\r\n";
    BoardMemory memory(folder.path());
    EXPECT_FALSE(memory.remember("Draenor"));  // not read yet: not saved yet
    EXPECT_EQ(test::file_bytes(folder.path() / recent_texts_file_name), "\"Kazzak\"\r\n");
    ASSERT_TRUE(load(memory));
    EXPECT_EQ(memory.texts(), (std::vector<std::string>{"Draenor", "Kazzak"}));
    EXPECT_EQ(test::file_bytes(folder.path() / recent_texts_file_name), "\"Draenor\"\r\n\"Kazzak\"\r\n");
}

TEST(PriceBoardWidget, ShowsTheLinesAsEachShopIsReadAndCopiesThemWithTheHeadings) {
    PriceBoard board({"SwagVault", "EGRICH", "MySuperSales", "BroGame"});
    std::vector<bool> shown;
    board.on_shown = [&](bool s) { shown.push_back(s); };
    board.show_board("amberwatch");
    EXPECT_TRUE(board.get_visible());
    EXPECT_EQ(board.lines_view().get_model()->children().size(), 4u);  // "loading…" for each
    PageRows rows;
    rows.rows.push_back(
        {PageRow::Kind::table_row, "Amberwatch\n$113.34", {{"Amberwatch", ""}, {"$113.34", "10,000 gold"}}, 0});
    board.shop_read(0, rows);
    board.shop_failed(1);
    board.shop_read(2, PageRows{});
    board.shop_read(3, RowsFailure::refused);
    const std::string copy = board.copy_text();
    EXPECT_EQ(copy.substr(0, copy.find('\n')), "Shop\tRow\tAmount\tPrice\tPer 1,000 g\tBest");
    EXPECT_NE(copy.find("SwagVault\tAmberwatch\t10,000 g\t$113.34\t$11.33\tcheapest\n"), std::string::npos) << copy;
    EXPECT_EQ(board.lines_view().get_model()->children().size(), 4u);
    EXPECT_EQ(board.freshness().get_text().substr(0, 10), "SwagVault ");
    board.amount_wanted().set_text("lots");
    EXPECT_TRUE(board.amount_wanted().get_style_context()->has_class("not-found"));
    board.amount_wanted().set_text("20,000");
    EXPECT_FALSE(board.amount_wanted().get_style_context()->has_class("not-found"));
    EXPECT_EQ(board.lines_view().get_model()->children().size(), 5u);
    board.hide_board();
    board.hide_board();
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

// A watch's change shows before its line's price, and comes in place: the
// lines, the one selected and the keyboard's cursor stay as they are (a
// round of checks changes the marks page by page).
TEST(PriceBoardWidget, AWatchedLinesMarkComesInPlaceKeepingTheCursorAndSelection) {
    PriceBoard board({"SwagVault", "EGRICH", "MySuperSales", "BroGame"});
    Direction went = Direction::none;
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
    const auto first = store->children().begin();
    const auto price = [&](int line) {
        Glib::ustring text;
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
    went = Direction::none;
    board.show_marks();
    EXPECT_EQ(price(0), "$113.34");
}
