// The Trade/Wish page on real widgets: ADD, DELETE, SAVE, PRINT and loading.
#include <gtest/gtest.h>
#include <glibmm/main.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "lists/list_order.hpp"
#include "lists/trade_wish_page.hpp"
#include "support/bytes.hpp"
#include "support/main_window_fixture.hpp"
#include "support/temp_folder.hpp"
#include "support/ui_wait.hpp"

namespace fs = std::filesystem;
using orvanta::TradeWishPage;
using Entries = std::vector<std::string>;
using orvanta::test::file_bytes;
using orvanta::test::write_bytes;

namespace {

// The rows a list's view shows, read through the view itself.
Entries shown(Gtk::TreeView& view) {
    Entries out;
    for (const auto& row : view.get_model()->children()) {
        Glib::ustring text;
        row.get_value(0, text);
        out.push_back(text);
    }
    return out;
}

std::string selected(Gtk::TreeView& view) {
    const auto it = view.get_selection()->get_selected();
    if (!it) return "<none>";
    Glib::ustring text;
    it->get_value(0, text);
    return text;
}

void select_row(Gtk::TreeView& view, int row) { view.get_selection()->select(Gtk::TreePath(std::to_string(row))); }

void type_into(Gtk::TextView& box, const std::string& text) { box.get_buffer()->set_text(text); }

std::string text_of(Gtk::TextView& box) { return box.get_buffer()->get_text(); }

class RecordingPrinter : public orvanta::LinePrinter {
public:
    orvanta::PrintResult print(const std::vector<std::string>& lines) override {
        documents.push_back(lines);
        return result;
    }
    std::vector<std::vector<std::string>> documents;
    orvanta::PrintResult result{true, {}};
};

class ListPage : public ::testing::Test {
protected:
    void TearDown() override {
        page.reset();
        window.reset();
    }

    // What start-up does: a new page on the folder, lists loaded, on screen.
    TradeWishPage& start() {
        page.reset();
        window = std::make_unique<Gtk::Window>();
        page = std::make_unique<TradeWishPage>(folder);
        page->set_message_sink([this](const std::string& m) { messages.push_back(m); });
        auto p = std::make_unique<RecordingPrinter>();
        printer = p.get();
        page->set_line_printer(std::move(p));
        page->load_lists();
        window->add(*page);
        window->show_all();
        EXPECT_TRUE(orvanta::test::wait_until([this] { return page->List1.get_mapped(); }));
        return *page;
    }

    fs::path trade_file() const { return folder / "file3.dtt"; }
    fs::path wish_file() const { return folder / "file4.dtt"; }

    orvanta::test::TempFolder folder;
    std::unique_ptr<Gtk::Window> window;
    std::unique_ptr<TradeWishPage> page;
    RecordingPrinter* printer = nullptr;
    std::vector<std::string> messages;
};

}  // namespace

TEST_F(ListPage, LoadingFillsBothListsInSortedOrderAndSaysNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> trade_bytes, wish_bytes;
        Entries trade, wish;
    };
    const Case cases[] = {
        {"neither file", std::nullopt, std::nullopt, {""}, {""}},
        {"empty files", "", "", {""}, {""}},
        {"files in any order", "\"pear\"\r\n\"Apple\"\r\n007\r\n", "\"b\"\r\n\"\"\r\n\"A\"\r\n\"a\"\r\n",
         {"7", "Apple", "pear"}, {"", "A", "a", "b"}},
        {"one file only", std::nullopt, "\"x\"\r\n", {""}, {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(trade_file());
        fs::remove(wish_file());
        if (c.trade_bytes) write_bytes(trade_file(), *c.trade_bytes);
        if (c.wish_bytes) write_bytes(wish_file(), *c.wish_bytes);
        auto& p = start();
        EXPECT_EQ(shown(p.List1), c.trade);
        EXPECT_EQ(shown(p.List2), c.wish);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(ListPage, AddPutsTheBoxTextUnchangedAtItsSortedPlace) {
    struct Case {
        const char* what;
        Entries typed;  // each typed into the box, then ADD
        Entries list;   // after the one empty entry that loading gave
    };
    const Case cases[] = {
        {"b then a", {"b", "a"}, {"a", "b"}},
        {"the same text twice", {"gem", "gem"}, {"gem", "gem"}},
        {"an empty box adds an empty entry first", {"x", ""}, {"", "x"}},
        {"spaces and commas kept", {"  a, b  "}, {"  a, b  "}},
        {"two lines are one entry", {"line one\nline two"}, {"line one\nline two"}},
        {"equal but for case: in the order added", {"ore", "ORE", "Ore"}, {"ore", "ORE", "Ore"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool trade : {true, false}) {
            auto& p = start();
            Gtk::TextView& box = trade ? p.Text11 : p.Text12;
            Gtk::Button& add = trade ? p.Command14 : p.Command20;
            for (const auto& text : c.typed) {
                type_into(box, text);
                add.clicked();
                EXPECT_EQ(text_of(box), text);  // the box keeps its text
            }
            Entries expected{""};
            expected.insert(expected.end(), c.list.begin(), c.list.end());
            EXPECT_EQ(shown(trade ? p.List1 : p.List2), expected);
            EXPECT_EQ(shown(trade ? p.List2 : p.List1), Entries{""});  // the other list untouched
        }
    }
}

TEST_F(ListPage, AddLeavesTheSelectedEntrySelected) {
    write_bytes(trade_file(), "\"m\"\r\n\"z\"\r\n");
    auto& p = start();
    select_row(p.List1, 0);  // m
    type_into(p.Text11, "a");
    p.Command14.clicked();
    EXPECT_EQ(shown(p.List1), (Entries{"a", "m", "z"}));
    EXPECT_EQ(selected(p.List1), "m");
    EXPECT_EQ(p.trade_list().list_index(), 1);
}

TEST_F(ListPage, DeleteRemovesExactlyTheSelectedEntry) {
    const std::string file = "\"a\"\r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n";
    write_bytes(trade_file(), file);
    write_bytes(wish_file(), file);
    auto& p = start();
    for (auto [list, del] : {std::pair{&p.List1, &p.Command15}, std::pair{&p.List2, &p.Command23}}) {
        del->clicked();  // nothing selected: nothing happens
        EXPECT_EQ(shown(*list), (Entries{"a", "b", "c", "d"}));
        select_row(*list, 2);
        del->clicked();
        EXPECT_EQ(shown(*list), (Entries{"a", "b", "d"}));
        EXPECT_EQ(selected(*list), "<none>");
        del->clicked();
        EXPECT_EQ(shown(*list), (Entries{"a", "b", "d"}));
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(file_bytes(trade_file()), file);  // only SAVE writes
}

TEST_F(ListPage, SaveWritesItsOwnListOnlyInListOrder) {
    const std::string other = "\"left\"\r\n\"alone\"\r\n";
    struct Case {
        bool trade;
        fs::path saved, untouched;
    };
    for (const Case& c : {Case{true, trade_file(), wish_file()}, Case{false, wish_file(), trade_file()}}) {
        SCOPED_TRACE(c.saved.filename().string());
        write_bytes(c.saved, "\"old\"\r\n");
        write_bytes(c.untouched, other);
        auto& p = start();
        Gtk::TextView& box = c.trade ? p.Text11 : p.Text12;
        for (const char* text : {"pear", "Apple", "say \"hi\""}) {
            type_into(box, text);
            (c.trade ? p.Command14 : p.Command20).clicked();
        }
        (c.trade ? p.Command25 : p.Command28).clicked();
        EXPECT_EQ(file_bytes(c.saved), "\"Apple\"\r\n\"old\"\r\n\"pear\"\r\n\"say \"\"hi\"\"\"\r\n");
        EXPECT_EQ(file_bytes(c.untouched), other);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(ListPage, SaveOfAnEmptyListWritesAnEmptyFileThatLoadsAsOneEmptyEntry) {
    write_bytes(wish_file(), "\"only\"\r\n");
    auto& p = start();
    select_row(p.List2, 0);
    p.Command23.clicked();
    p.Command28.clicked();
    EXPECT_EQ(fs::file_size(wish_file()), 0u);
    EXPECT_EQ(shown(start().List2), Entries{""});
}

TEST_F(ListPage, ChangesNotSavedAreGoneAfterARestart) {
    write_bytes(trade_file(), "\"keep\"\r\n\"lose\"\r\n");
    write_bytes(wish_file(), "\"w\"\r\n");
    auto& p = start();
    type_into(p.Text11, "added");
    p.Command14.clicked();
    select_row(p.List1, 2);  // lose
    p.Command15.clicked();
    type_into(p.Text12, "saved");
    p.Command20.clicked();
    p.Command28.clicked();  // the wish list only
    ASSERT_EQ(shown(p.List1), (Entries{"added", "keep"}));

    auto& again = start();
    EXPECT_EQ(shown(again.List1), (Entries{"keep", "lose"}));
    EXPECT_EQ(shown(again.List2), (Entries{"saved", "w"}));
}

TEST_F(ListPage, AFailedSaveSaysWhichFileAndWhyAndKeepsTheList) {
    fs::create_directories(trade_file() / "in the way");  // the file's name is taken by a folder
    auto& p = start();
    type_into(p.Text11, "sword");
    p.Command14.clicked();
    p.Command25.clicked();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(trade_file().string()), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Is a directory"), std::string::npos) << messages[0];
    EXPECT_EQ(shown(p.List1), (Entries{"", "sword"}));
    EXPECT_TRUE(fs::is_directory(trade_file() / "in the way"));
}

// Nothing a file holds is dropped, even past the limit; ADD stops there and says so.
TEST_F(ListPage, AFullListKeepsEveryLoadedEntryAndRefusesAnother) {
    const int loaded = orvanta::max_list_entries + 1;
    std::string file;
    for (int i = 0; i < loaded; ++i) file += "\"item " + std::to_string(100000 + i) + "\"\r\n";
    write_bytes(wish_file(), file);
    auto& p = start();
    EXPECT_EQ(p.wish_list().list_count(), loaded);

    type_into(p.Text12, "one more");
    p.Command20.clicked();
    EXPECT_EQ(p.wish_list().list_count(), loaded);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("wish list is full"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("32,767"), std::string::npos);

    for (int i = 0; i < 2; ++i) {
        select_row(p.List2, 0);
        p.Command23.clicked();
    }
    p.Command20.clicked();  // room for exactly one
    EXPECT_EQ(p.wish_list().list_count(), orvanta::max_list_entries);
    EXPECT_EQ(p.wish_list().list(p.wish_list().list_count() - 1), "one more");

    p.Command28.clicked();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(shown(start().List2).size(), static_cast<std::size_t>(orvanta::max_list_entries));
}

TEST_F(ListPage, PrintSendsTheHeadingAndEntriesAsOneDocumentPerPress) {
    write_bytes(trade_file(), "\"\"\r\n\"apple\"\r\n\"pear\"\r\n");
    write_bytes(wish_file(), "\"apple\"\r\n\"pear\"\r\n\"plum\"\r\n");
    auto& p = start();
    p.Command26.clicked();
    p.Command27.clicked();
    p.Command27.clicked();
    using Doc = std::vector<std::string>;
    const Doc wish = {"MY WISH LIST", "apple", "pear", "plum"};
    EXPECT_EQ(printer->documents, (std::vector<Doc>{{"ITEMS TO TRADE", "apple", "pear"}, wish, wish}));
    EXPECT_TRUE(messages.empty());

    printer->result = {false, "The list was not printed: no printer is installed."};
    p.Command26.clicked();
    EXPECT_EQ(messages, std::vector<std::string>{printer->result.problem});
}

// Without a test's sink the user gets a message box over the window.
TEST_F(ListPage, TheMessageIsAMessageBox) {
    window = std::make_unique<Gtk::Window>();
    page = std::make_unique<TradeWishPage>(folder / "no such folder");
    window->add(*page);
    window->show_all();
    page->load_lists();
    std::string shown_text;
    bool had_parent = false;
    // The box runs its own loop: answer it from there.
    {
        const orvanta::test::AnswerWhileWaiting answer([&] {
            for (Gtk::Window* w : Gtk::Window::list_toplevels())
                if (auto* box = dynamic_cast<Gtk::MessageDialog*>(w); box && box->get_visible()) {
                    shown_text = box->property_text().get_value();
                    had_parent = box->get_transient_for() == window.get();
                    box->response(Gtk::RESPONSE_OK);
                    return true;
                }
            return false;
        });
        page->Command25.clicked();
    }
    EXPECT_NE(shown_text.find((folder / "no such folder" / "file3.dtt").string()), std::string::npos) << shown_text;
    EXPECT_NE(shown_text.find("No such file or directory"), std::string::npos) << shown_text;
    EXPECT_TRUE(had_parent);
}

class ListsInTheMainWindow : public orvanta::test::MainWindowFixture {};

TEST_F(ListsInTheMainWindow, StartingWithNeitherFileGivesOneEmptyEntryInEachList) {
    EXPECT_EQ(window->SSTab1.get_current_page(), 0);
    select_page(5);
    ASSERT_TRUE(orvanta::test::wait_until([this] { return window->trade_wish_page.List1.get_mapped(); }));
    EXPECT_EQ(shown(window->trade_wish_page.List1), Entries{""});
    EXPECT_EQ(shown(window->trade_wish_page.List2), Entries{""});
}
