// The Trade/Wish page on real widgets: ADD, DELETE, SAVE, PRINT and loading.
#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "lists/entry_text.hpp"
#include "lists/list_order.hpp"
#include "lists/trade_wish_page.hpp"
#include "support/bytes.hpp"
#include "support/failing_reads.hpp"
#include "support/main_window_fixture.hpp"
#include "support/temp_folder.hpp"
#include "support/ui_wait.hpp"
#include "ui/ui_style.hpp"

namespace fs = std::filesystem;
using orvanta::list_file_bytes;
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

// The bytes of a file, "(none)" where there is none.
std::string list_file_bytes_or_none(const fs::path& f) { return fs::exists(f) ? file_bytes(f) : "(none)"; }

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
        EXPECT_TRUE(orvanta::test::wait_until([this] { return page->List1.get_mapped() && loaded(*page); }));
        return *page;
    }

    // Both files read, and every row in the views.
    static bool loaded(TradeWishPage& p) {
        return !p.loading() && p.trade_list().showing_all() && p.wish_list().showing_all();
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

// What a list file can be at start: missing, a file of these bytes, a link to
// one, or something that is not a file at all.
struct FileAs {
    enum Kind { missing, bytes, link_to_bytes, fifo, folder } kind = missing;
    std::string content;
};
FileAs file_of(std::string bytes) { return {FileAs::bytes, std::move(bytes)}; }

void make(const fs::path& p, const FileAs& as) {
    fs::remove_all(p);
    fs::remove(p.string() + ".target");
    switch (as.kind) {
        case FileAs::missing:
            break;
        case FileAs::bytes:
            write_bytes(p, as.content);
            break;
        case FileAs::link_to_bytes:
            write_bytes(p.string() + ".target", as.content);
            fs::create_symlink(p.filename().string() + ".target", p);
            break;
        case FileAs::fifo:
            ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
            break;
        case FileAs::folder:
            fs::create_directory(p);
            break;
    }
}

TEST_F(ListPage, LoadingFillsBothListsInSortedOrderAndSaysNothing) {
    struct Case {
        const char* what;
        FileAs trade_file, wish_file;
        Entries trade, wish;
    };
    const Case cases[] = {
        {"neither file", {FileAs::missing, ""}, {FileAs::missing, ""}, {""}, {""}},
        {"empty files", file_of(""), file_of(""), {""}, {""}},
        {"files in any order",
         file_of("\"pear\"\r\n\"Apple\"\r\n007\r\n"),
         file_of("\"b\"\r\n\"\"\r\n\"A\"\r\n\"a\"\r\n"),
         {"7", "Apple", "pear"},
         {"", "A", "a", "b"}},
        {"one file only", {FileAs::missing, ""}, file_of("\"x\"\r\n"), {""}, {"x"}},
        {"links to files",
         {FileAs::link_to_bytes, "\"b\"\r\n\"a\"\r\n"},
         {FileAs::link_to_bytes, "\"w\""},
         {"a", "b"},
         {"w"}},
        {"FIFOs, read as missing files", {FileAs::fifo, ""}, {FileAs::fifo, ""}, {""}, {""}},
        {"folders, read as missing files", {FileAs::folder, ""}, {FileAs::folder, ""}, {""}, {""}},
        {"UTF-8 and Windows-1252 entries in one file",
         file_of("\"caf\xC3\xA9\"\r\n\"na\xEFve\"\r\n"),
         {FileAs::missing, ""},
         {"caf\xC3\xA9", "na\xC3\xAFve"},
         {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(trade_file(), c.trade_file);
        make(wish_file(), c.wish_file);
        auto& p = start();
        EXPECT_EQ(shown(p.List1), c.trade);
        EXPECT_EQ(shown(p.List2), c.wish);
        EXPECT_TRUE(messages.empty());
    }
}

// A list waits for its file on a thread of its own; meanwhile SAVE and PRINT
// are off, and what ADD and DELETE do is merged with the file's entries.
TEST_F(ListPage, WhileAFileIsReadTheWindowAnswersAndNothingIsLost) {
    const std::string file = "\"b\"\r\n\"d\"\r\n\"m\"\r\n";
    write_bytes(trade_file(), file);
    std::promise<void> go_on;
    std::shared_future<void> gate = go_on.get_future().share();
    window = std::make_unique<Gtk::Window>();
    page = std::make_unique<TradeWishPage>(folder);
    page->set_message_sink([this](const std::string& m) { messages.push_back(m); });
    page->set_line_printer(std::make_unique<RecordingPrinter>());
    page->set_list_file_reader([gate](const fs::path& path, orvanta::ListKind kind) {
        if (path.filename() == "file3.dtt") gate.wait();  // a file that takes its time
        return orvanta::read_list_file(path, kind);
    });
    page->load_lists();
    window->add(*page);
    window->show_all();
    auto& p = *page;
    ASSERT_TRUE(orvanta::test::wait_until([&] { return !p.wish_list().entries().empty(); }));
    EXPECT_TRUE(p.loading());
    EXPECT_FALSE(p.Command25.get_sensitive());  // the trade list's SAVE and PRINT
    EXPECT_FALSE(p.Command26.get_sensitive());
    EXPECT_TRUE(p.Command28.get_sensitive());  // the wish list has its file
    EXPECT_TRUE(p.Command27.get_sensitive());

    for (const char* text : {"m", "a", "x", "gone"}) {
        type_into(p.Text11, text);
        p.Command14.clicked();
    }
    select_row(p.List1, 1);  // gone
    p.Command15.clicked();
    select_row(p.List1, 1);  // m
    p.Command25.clicked();   // pressed all the same: nothing is written
    p.Command26.clicked();
    EXPECT_EQ(file_bytes(trade_file()), file);
    EXPECT_TRUE(messages.empty());

    go_on.set_value();
    ASSERT_TRUE(orvanta::test::wait_until([&] { return loaded(p); }));
    // Added after loading: "m" goes after the file's own "m".
    EXPECT_EQ(shown(p.List1), (Entries{"a", "b", "d", "m", "m", "x"}));
    EXPECT_EQ(p.trade_list().list_index(), 4);  // the added "m" stays selected
    EXPECT_TRUE(p.Command25.get_sensitive());
    p.Command25.clicked();
    EXPECT_EQ(file_bytes(trade_file()), "\"a\"\r\n\"b\"\r\n\"d\"\r\n\"m\"\r\n\"m\"\r\n\"x\"\r\n");
    EXPECT_TRUE(messages.empty());
}

// A list of many entries reaches the view in batches; the list is whole at
// once for every operation, and ADD puts an entry in its place meanwhile.
TEST_F(ListPage, AListOfManyEntriesIsWholeWhileItsRowsAreStillBeingShown) {
    std::string file;
    const int count = 30000;  // room for ADD
    for (int i = 0; i < count; ++i) file += "\"item " + std::to_string(1000000 + i) + "\"\r\n";
    write_bytes(wish_file(), file);
    window = std::make_unique<Gtk::Window>();
    page = std::make_unique<TradeWishPage>(folder);
    page->set_message_sink([this](const std::string& m) { messages.push_back(m); });
    page->load_lists();
    window->add(*page);
    window->show_all();
    auto& p = *page;
    ASSERT_TRUE(orvanta::test::wait_until([&] { return !p.loading(); }));
    ASSERT_FALSE(p.wish_list().showing_all());
    EXPECT_EQ(p.wish_list().list_count(), count);
    EXPECT_LT(p.List2.get_model()->children().size(), static_cast<std::size_t>(count));
    type_into(p.Text12, "item 1025000x");  // among the rows not shown yet
    p.Command20.clicked();
    type_into(p.Text12, "a first");
    p.Command20.clicked();
    EXPECT_EQ(p.wish_list().list(0), "a first");
    EXPECT_EQ(p.wish_list().list(25002), "item 1025000x");
    ASSERT_TRUE(orvanta::test::wait_until([&] { return p.wish_list().showing_all(); }));
    const Entries rows = shown(p.List2);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(count + 2));
    EXPECT_EQ(rows[25002], "item 1025000x");
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                               [](const auto& a, const auto& b) { return orvanta::compare_list_texts(a, b) < 0; }));
}

// A row lays out a bounded prefix of a long entry, ending in "…"; the list,
// SAVE and the row's tooltip have the entry.
TEST_F(ListPage, ALongEntryShowsABoundedPrefixAndIsKeptWhole) {
    std::string huge;
    while (huge.size() < (5u << 20)) huge += "gold ore \xC3\xA9 ";  // 5 MB, é on the way
    write_bytes(trade_file(), "\"short\"\r\n\"" + huge + "\"\r\n");
    auto& p = start();
    ASSERT_EQ(p.trade_list().list_count(), 2);
    EXPECT_EQ(p.trade_list().list(0), huge);
    const Entries rows = shown(p.List1);
    EXPECT_EQ(rows[1], "short");
    EXPECT_EQ(g_utf8_strlen(rows[0].c_str(), -1), static_cast<glong>(orvanta::row_text_chars + 1));
    EXPECT_TRUE(rows[0].ends_with("\xE2\x80\xA6"));
    EXPECT_TRUE(huge.starts_with(rows[0].substr(0, rows[0].size() - 3)));

    const auto tip = p.trade_list().tooltip_text(0, 300);
    ASSERT_TRUE(tip);
    EXPECT_EQ(g_utf8_strlen(tip->c_str(), -1), static_cast<glong>(orvanta::tooltip_text_chars + 1));
    EXPECT_TRUE(huge.starts_with(tip->substr(0, tip->size() - 3)));
    EXPECT_FALSE(p.trade_list().tooltip_text(1, 300));      // "short" shows whole: no tooltip
    EXPECT_EQ(p.trade_list().tooltip_text(1, 5), "short");  // unless the box is too narrow for it

    p.Command25.clicked();
    EXPECT_EQ(file_bytes(trade_file()), "\"" + huge + "\"\r\n\"short\"\r\n");
}

namespace {

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

double luminance(Rgb c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The WCAG contrast ratio: 1 for the same colour, 21 for black on white.
double contrast(Rgb a, Rgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A row as drawn: its background (the commonest colour) and the colour that
// stands out most from it (its text).
struct RowLook {
    Rgb background, text;
};

RowLook look_of_row(Gtk::TreeView& view, int row) {
    const int w = view.get_allocated_width(), h = view.get_allocated_height();
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, w, h);
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(view.gobj()), cr->cobj());
    surface->flush();
    Gdk::Rectangle area;
    view.get_background_area(Gtk::TreePath(std::to_string(row)), *view.get_column(0), area);
    int bx = 0, by = 0;
    view.convert_bin_window_to_widget_coords(area.get_x(), area.get_y(), bx, by);
    std::map<std::tuple<int, int, int>, int> counts;
    std::vector<Rgb> pixels;
    const unsigned char* data = surface->get_data();
    for (int y = std::max(by, 0); y < std::min(by + area.get_height(), h); ++y)
        for (int x = 0; x < w; ++x) {
            const auto* p = data + y * surface->get_stride() + x * 4;  // B G R x
            const Rgb c{p[2], p[1], p[0]};
            pixels.push_back(c);
            ++counts[{c.r, c.g, c.b}];
        }
    EXPECT_FALSE(pixels.empty());
    if (pixels.empty()) return {};
    const auto common = std::max_element(counts.begin(), counts.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    const Rgb background{std::get<0>(common->first), std::get<1>(common->first), std::get<2>(common->first)};
    const Rgb text = *std::max_element(pixels.begin(), pixels.end(), [&](const Rgb& a, const Rgb& b) {
        return contrast(a, background) < contrast(b, background);
    });
    return {background, text};
}

}  // namespace

// The selected row stands out from the others and its text reads on it,
// whether the list has the focus or not and whether the window is active.
namespace {
// The text of the tooltip window on screen, if one shows.
std::optional<std::string> tooltip_on_screen() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        if (!w->get_visible() || std::string(G_OBJECT_TYPE_NAME(w->gobj())) != "GtkTooltipWindow") continue;
        std::optional<std::string> text;
        std::function<void(Gtk::Widget&)> look = [&](Gtk::Widget& child) {
            if (auto* label = dynamic_cast<Gtk::Label*>(&child); label && !label->get_text().empty())
                text = label->get_text();
            if (auto* box = dynamic_cast<Gtk::Container*>(&child))
                for (Gtk::Widget* c : box->get_children()) look(*c);
        };
        look(*w);
        return text;
    }
    return std::nullopt;
}
}  // namespace

// The row's tooltip, asked for as the keyboard does (Ctrl+F1) on the row
// under the cursor: the whole entry where the row ends in "…", nothing where
// it shows all.
TEST_F(ListPage, ARowThatCannotShowItsWholeEntryHasItAsItsTooltip) {
    const std::string long_entry =
        "A very long entry that goes on and on well past the right edge of the list box, so that it ends in an "
        "ellipsis and can only be read whole in its tooltip";
    write_bytes(trade_file(), "\"" + long_entry + "\"\r\n\"short\"\r\n");
    auto& p = start();
    for (auto [row, expected] :
         {std::pair{0, std::optional<std::string>(long_entry)}, std::pair{1, std::optional<std::string>()}}) {
        SCOPED_TRACE(row);
        p.List1.set_cursor(Gtk::TreePath(std::to_string(row)));
        p.List1.grab_focus();
        ASSERT_TRUE(gtk_test_widget_send_key(GTK_WIDGET(p.List1.gobj()), GDK_KEY_F1, GDK_CONTROL_MASK));
        if (expected) {
            ASSERT_TRUE(orvanta::test::wait_until([] { return tooltip_on_screen().has_value(); }, 3000));
            EXPECT_EQ(tooltip_on_screen(), expected);
        } else {
            orvanta::test::pump_for(300);
            EXPECT_EQ(tooltip_on_screen(), std::nullopt);
        }
        ASSERT_TRUE(gtk_test_widget_send_key(GTK_WIDGET(p.List1.gobj()), GDK_KEY_F1, GDK_CONTROL_MASK));  // off again
        orvanta::test::pump_for(50);
    }
}

TEST_F(ListPage, TheSelectedRowIsClearlyHighlightedAndReadable) {
    write_bytes(trade_file(), "\"alpha\"\r\n\"beta\"\r\n\"gamma\"\r\n");
    auto& p = start();
    select_row(p.List1, 1);
    window->present();  // active where the display lets it be, so that the focus shows as focus
    orvanta::test::wait_until([this] { return window->is_active(); }, 1000);
    struct Case {
        const char* what;
        bool list_focused;
        bool window_in_backdrop;
    };
    for (const Case& c : {Case{"focused", true, false}, Case{"not focused", false, false},
                          Case{"window not active", true, true}, Case{"neither", false, true}}) {
        SCOPED_TRACE(c.what);
        (c.list_focused ? static_cast<Gtk::Widget&>(p.List1) : p.Text12).grab_focus();
        if (c.window_in_backdrop)
            window->set_state_flags(Gtk::STATE_FLAG_BACKDROP, false);
        else
            window->unset_state_flags(Gtk::STATE_FLAG_BACKDROP);
        orvanta::test::pump_for(50);
        ASSERT_EQ(p.List1.is_focus(), c.list_focused);
        const RowLook plain = look_of_row(p.List1, 0), chosen = look_of_row(p.List1, 1);
        EXPECT_EQ(plain.background, (Rgb{255, 224, 192}));  // light orange
        EXPECT_GE(contrast(plain.text, plain.background), 4.5);
        EXPECT_GE(contrast(chosen.background, plain.background), 3.0) << "the selection hardly shows";
        EXPECT_GE(contrast(chosen.text, chosen.background), 4.5) << "the selected text hardly reads";
    }
    window->unset_state_flags(Gtk::STATE_FLAG_BACKDROP);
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
        // As a click on the row selects it: the view's cursor goes there too.
        list->set_cursor(Gtk::TreePath("2"));
        EXPECT_EQ(selected(*list), "c");
        del->clicked();
        EXPECT_EQ(shown(*list), (Entries{"a", "b", "d"}));
        EXPECT_EQ(selected(*list), "<none>");
        del->clicked();  // a double click deletes one entry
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

// Text selected in a page goes into a list as ADD would put it there, and
// leaves the list's entry box alone.
TEST_F(ListPage, TextFromAPageIsAddedAsAddWouldAddIt) {
    write_bytes(trade_file(), "\"Frostweave Cloth x20\"\r\n\"Gold Ore\"\r\n");
    const std::string trade_bytes = file_bytes(trade_file());
    auto& p = start();
    type_into(p.Text11, "typed, not added");
    EXPECT_EQ(p.add_from_page(orvanta::ListKind::trade, "  \xC3\xA9lixir of\nGiants \n"),
              "Added \u201C\xC3\xA9lixir of Giants\u201D to ITEMS to Trade");
    EXPECT_EQ(shown(p.List1), (Entries{"\xC3\xA9lixir of Giants", "Frostweave Cloth x20", "Gold Ore"}));
    EXPECT_EQ(p.add_from_page(orvanta::ListKind::trade, "gold ore\t"),
              "\u201Cgold ore\u201D is already in ITEMS to Trade");
    EXPECT_EQ(shown(p.List1), (Entries{"\xC3\xA9lixir of Giants", "Frostweave Cloth x20", "Gold Ore"}));
    EXPECT_EQ(text_of(p.Text11), "typed, not added");
    EXPECT_TRUE(p.Command25.get_style_context()->has_class("suggested-action"));
    EXPECT_EQ(file_bytes(trade_file()), trade_bytes);  // only SAVE writes
    p.add_from_page(orvanta::ListKind::wish, "Argent Dawn");
    EXPECT_EQ(shown(p.List2), (Entries{"", "Argent Dawn"}));
    EXPECT_TRUE(messages.empty());

    EXPECT_EQ(p.add_from_page(orvanta::ListKind::wish, std::string(4001, 'x')), std::nullopt);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("4,000 characters"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("wish list"), std::string::npos) << messages[0];
    p.add_from_page(orvanta::ListKind::wish, " \n ");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].find("no text"), std::string::npos) << messages[1];
    EXPECT_EQ(shown(p.List2), (Entries{"", "Argent Dawn"}));
    p.add_from_page(orvanta::ListKind::wish, std::string(4000, 'x'));
    EXPECT_EQ(p.wish_list().list(2), std::string(4000, 'x'));

    p.Command25.clicked();
    EXPECT_EQ(file_bytes(trade_file()), "\"\xC3\xA9lixir of Giants\"\r\n\"Frostweave Cloth x20\"\r\n\"Gold Ore\"\r\n");
}

// A button's face as drawn: its commonest colour.
Rgb face_of(Gtk::Widget& button) {
    const int w = button.get_allocated_width(), h = button.get_allocated_height();
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, w, h);
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(button.gobj()), cr->cobj());
    surface->flush();
    std::map<std::tuple<int, int, int>, int> counts;
    const unsigned char* data = surface->get_data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* p = data + y * surface->get_stride() + x * 4;  // B G R x
            ++counts[{p[2], p[1], p[0]}];
        }
    if (counts.empty()) return {};
    const auto common = std::max_element(counts.begin(), counts.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return {std::get<0>(common->first), std::get<1>(common->first), std::get<2>(common->first)};
}

// While a list holds changes its SAVE has not written, that SAVE is drawn
// as the suggested action with a tooltip saying so; after a save, and at
// start, it is drawn as the other buttons are.
TEST_F(ListPage, ASaveButtonShowsChangesNotSavedYet) {
    write_bytes(trade_file(), "\"a\"\r\n\"b\"\r\n");
    auto& p = start();
    const auto looks_unsaved = [](Gtk::Button& save) {
        return save.get_style_context()->has_class("suggested-action") &&
               save.get_tooltip_text() == "Changes not saved yet";
    };
    const auto looks_saved = [](Gtk::Button& save) {
        return !save.get_style_context()->has_class("suggested-action") && !save.get_has_tooltip();
    };
    // Drawn in the theme's accent colour (blue) rather than grey, once the
    // theme's transition to it has run.
    const auto accent = [](Gtk::Widget& b) {
        const Rgb c = face_of(b);
        return c.b - c.r > 40;
    };
    const auto drawn_accent = [&](Gtk::Widget& b) {
        return orvanta::test::wait_until([&] { return accent(b); }, 2000);
    };
    const auto drawn_plain = [&](Gtk::Widget& b) {
        return orvanta::test::wait_until([&] { return !accent(b); }, 2000);
    };
    ASSERT_TRUE(drawn_plain(p.Command26));  // PRINT, never marked
    for (Gtk::Button* save : {&p.Command25, &p.Command28}) {
        EXPECT_TRUE(looks_saved(*save));
        EXPECT_TRUE(drawn_plain(*save));
    }

    p.Command15.clicked();  // nothing selected: no change
    EXPECT_TRUE(looks_saved(p.Command25));
    type_into(p.Text11, "c");
    p.Command14.clicked();
    EXPECT_TRUE(looks_unsaved(p.Command25));
    EXPECT_TRUE(drawn_accent(p.Command25));
    EXPECT_TRUE(looks_saved(p.Command28));  // the other list has no change
    EXPECT_FALSE(accent(p.Command28));

    p.Command25.clicked();
    EXPECT_TRUE(looks_saved(p.Command25));
    EXPECT_TRUE(drawn_plain(p.Command25));

    select_row(p.List1, 0);
    p.Command15.clicked();
    EXPECT_TRUE(looks_unsaved(p.Command25));
    // A save that fails leaves the changes unsaved.
    fs::remove(trade_file());
    fs::create_directories(trade_file() / "in the way");
    p.Command25.clicked();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(looks_unsaved(p.Command25));
    fs::remove_all(trade_file());
    p.Command25.clicked();
    EXPECT_TRUE(looks_saved(p.Command25));
    EXPECT_EQ(file_bytes(trade_file()), "\"b\"\r\n\"c\"\r\n");
    // The accessible name stays the button's own.
    EXPECT_EQ(p.Command25.get_label(), "SAVE");
}

// A list file that cannot be looked at (a loop of links), or what is no
// file (a folder, a FIFO), starts its list empty without a word, as a
// missing one does; SAVE then says why it cannot replace it, and nothing
// there changes.
TEST_F(ListPage, AFileThatCannotBeReadAtAllStartsEmptyAndIsLeftAsItIs) {
    fs::create_symlink("loop.dtt", trade_file());
    fs::create_symlink("file3.dtt", folder / "loop.dtt");
    for (const FileAs::Kind kind : {FileAs::folder, FileAs::fifo}) {
        SCOPED_TRACE(kind == FileAs::folder ? "a folder" : "a FIFO");
        messages.clear();
        make(wish_file(), {kind, ""});
        auto& p = start();
        orvanta::test::pump_for(100);
        EXPECT_EQ(messages, std::vector<std::string>{}) << "nothing said at the start";
        const char* what = kind == FileAs::folder ? "Is a directory" : "it is a named pipe (FIFO), not a file";
        EXPECT_EQ(shown(p.List1), Entries{""});
        type_into(p.Text11, "mine");
        p.Command14.clicked();
        p.Command25.clicked();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "The list could not be saved to " + trade_file().string() +
                                   ": Too many levels of symbolic links.\nThe file was left as it was, and the list "
                                   "is unchanged.");
        type_into(p.Text12, "mine");
        p.Command20.clicked();
        p.Command28.clicked();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_NE(messages[1].find(std::string(": ") + what + ".\n"), std::string::npos) << messages[1];
        EXPECT_EQ(kind == FileAs::folder ? fs::is_directory(wish_file()) : fs::is_fifo(wish_file()), true);
    }
    EXPECT_EQ(fs::read_symlink(trade_file()), "loop.dtt");
    EXPECT_EQ(fs::read_symlink(folder / "loop.dtt"), "file3.dtt");
}

// A file that could not be looked at when the program started (an I/O
// error, a folder on the way it could not search then) and is there now was
// never shown: SAVE asks before it replaces it, and says why.
TEST_F(ListPage, AFileThatCouldNotBeLookedAtIsNeverReplacedUnasked) {
    write_bytes(trade_file(), "\"theirs\"\r\n");
    std::vector<std::string> questions;
    window = std::make_unique<Gtk::Window>();
    page = std::make_unique<TradeWishPage>(folder);
    page->set_message_sink([this](const std::string& m) { messages.push_back(m); });
    page->set_question_sink([&](const std::string& q) {
        questions.push_back(q);
        return false;
    });
    struct FirstLookFails : orvanta::ReadFileOps {
        int stat(const char*, struct stat*) const override {
            errno = EIO;
            return -1;
        }
    };
    page->set_list_file_reader([](const fs::path& path, orvanta::ListKind kind) {
        if (path.filename() == "file3.dtt") return orvanta::read_list_file(path, kind, FirstLookFails());
        return orvanta::read_list_file(path, kind);
    });
    page->load_lists();
    window->add(*page);
    window->show_all();
    ASSERT_TRUE(orvanta::test::wait_until([&] { return page->List1.get_mapped() && loaded(*page); }));
    orvanta::test::pump_for(100);
    EXPECT_EQ(messages, std::vector<std::string>{}) << "nothing said at the start";
    auto& p = *page;
    type_into(p.Text11, "mine");
    p.Command14.clicked();
    p.Command25.clicked();  // answered Cancel
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "The trade list file " + trade_file().string() +
                                " could not be read when the program started (Input/output error), so the list "
                                "shows none of it, and what it holds would be lost.\nReplace the file with the 2 "
                                "entries shown?");
    EXPECT_EQ(file_bytes(trade_file()), "\"theirs\"\r\n");
    EXPECT_EQ(messages, std::vector<std::string>{});
}

// A file read only in part is never replaced unasked: the user is told once
// the window shows, the file is left as it is, and SAVE asks first.
TEST_F(ListPage, AFileReadOnlyInPartIsNeverReplacedUnasked) {
    const std::string file = "\"a\"\r\n\"b\"\r\n\"c\"\r\n";  // 15 bytes
    write_bytes(trade_file(), file);
    write_bytes(wish_file(), "\"w\"\r\n");
    std::vector<std::string> questions;
    bool replace = false;
    window = std::make_unique<Gtk::Window>();
    page = std::make_unique<TradeWishPage>(folder);
    page->set_message_sink([this](const std::string& m) { messages.push_back(m); });
    page->set_question_sink([&](const std::string& q) {
        questions.push_back(q);
        return replace;
    });
    page->set_list_file_reader([](const fs::path& path, orvanta::ListKind kind) {
        if (path.filename() == "file3.dtt")
            return orvanta::read_list_file(path, kind, orvanta::test::ReadsFailingAt(10, EIO));
        return orvanta::read_list_file(path, kind);
    });
    page->load_lists();
    window->add(*page);
    ASSERT_TRUE(orvanta::test::wait_until([&] { return !page->loading(); }));
    orvanta::test::wait_until([] { return false; }, 200);
    EXPECT_TRUE(messages.empty()) << "said before the window shows";
    window->show_all();
    ASSERT_TRUE(orvanta::test::wait_until([&] { return !messages.empty(); }));
    auto& p = *page;
    EXPECT_NE(messages[0].find(trade_file().string()), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Input/output error after 10 of 15 bytes"), std::string::npos) << messages[0];
    EXPECT_EQ(shown(p.List1), (Entries{"a", "b"}));
    EXPECT_EQ(file_bytes(trade_file()), file);

    p.List1.set_cursor(Gtk::TreePath("1"));  // b
    p.Command15.clicked();
    p.Command25.clicked();  // answered Cancel: nothing written
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("Replace the file with the 1 entry shown?"), std::string::npos) << questions[0];
    EXPECT_EQ(file_bytes(trade_file()), file);
    type_into(p.Text11, "b");
    p.Command14.clicked();
    type_into(p.Text11, "d");
    p.Command14.clicked();
    p.Command25.clicked();  // answered Cancel: nothing written
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_NE(questions[1].find("Replace the file with the 3 entries shown?"), std::string::npos) << questions[1];
    EXPECT_NE(questions[1].find("Input/output error"), std::string::npos) << questions[1];
    EXPECT_EQ(file_bytes(trade_file()), file);
    type_into(p.Text12, "x");
    p.Command20.clicked();
    p.Command28.clicked();  // the wish list was read whole: saved unasked
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(file_bytes(wish_file()), "\"w\"\r\n\"x\"\r\n");

    replace = true;
    p.Command25.clicked();
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_EQ(file_bytes(trade_file()), "\"a\"\r\n\"b\"\r\n\"d\"\r\n");
    p.Command25.clicked();  // the file now holds what the list shows
    EXPECT_EQ(questions.size(), 3u);
    orvanta::test::wait_until([] { return false; }, 100);
    EXPECT_EQ(messages.size(), 1u) << "told once";
}

// A file that another program wrote since it was read, or that is there now
// where none was (a link to a drive mounted late), holds what the list never
// showed: SAVE asks before it replaces it. A file gone since loses nothing.
TEST_F(ListPage, AFileChangedSinceItWasReadIsNeverReplacedUnasked) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> before;  // before the start
        std::function<void(const fs::path& folder)> since;   // after it
        bool asks;
    };
    const auto write = [](const fs::path& f, const std::string& bytes) { write_bytes(f, bytes); };
    const Case cases[] = {
        {"written by another program", [&](const fs::path& d) { write(d / "file3.dtt", "\"a\"\r\n"); },
         [&](const fs::path& d) { write(d / "file3.dtt", "\"a\"\r\n\"theirs\"\r\n"); }, true},
        {"put there since by a rename", [&](const fs::path& d) { write(d / "file3.dtt", "\"a\"\r\n"); },
         [&](const fs::path& d) {
             write(d / "other", "\"b\"\r\n");
             fs::rename(d / "other", d / "file3.dtt");
         },
         true},
        {"there now behind a link that led nowhere at the start",
         [](const fs::path& d) { fs::create_symlink("drive/file3.dtt", d / "file3.dtt"); },
         [&](const fs::path& d) {
             fs::create_directory(d / "drive");
             write(d / "drive" / "file3.dtt", "\"theirs\"\r\n");
         },
         true},
        {"a link pointed at another file since",
         [&](const fs::path& d) {
             write(d / "one.dtt", "\"a\"\r\n");
             write(d / "two.dtt", "\"b\"\r\n");
             fs::create_symlink("one.dtt", d / "file3.dtt");
         },
         [](const fs::path& d) {
             fs::remove(d / "file3.dtt");
             fs::create_symlink("two.dtt", d / "file3.dtt");
         },
         true},
        {"gone since: nothing to lose", [&](const fs::path& d) { write(d / "file3.dtt", "\"a\"\r\n"); },
         [](const fs::path& d) { fs::remove(d / "file3.dtt"); }, false},
        {"left as it was", [&](const fs::path& d) { write(d / "file3.dtt", "\"a\"\r\n"); }, [](const fs::path&) {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(folder.path())) fs::remove_all(e.path());
        c.before(folder.path());
        std::vector<std::string> questions;
        bool replace = false;
        auto& p = start();
        page->set_question_sink([&](const std::string& q) {
            questions.push_back(q);
            return replace;
        });
        c.since(folder.path());
        const auto held = list_file_bytes_or_none(trade_file());
        type_into(p.Text11, "mine");
        p.Command14.clicked();
        const int count = p.trade_list().list_count();
        const bool link = fs::is_symlink(trade_file());
        p.Command25.clicked();  // answered Cancel
        if (!c.asks) {
            EXPECT_TRUE(questions.empty()) << questions[0];
            EXPECT_EQ(list_file_bytes_or_none(trade_file()), list_file_bytes(p.trade_list().entries()));
            continue;
        }
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_NE(questions[0].find(trade_file().string() + " has changed since the program read it"),
                  std::string::npos)
            << questions[0];
        EXPECT_NE(questions[0].find("Replace the file with the " + std::to_string(count) + " entries shown?"),
                  std::string::npos)
            << questions[0];
        EXPECT_EQ(list_file_bytes_or_none(trade_file()), held);
        replace = true;
        p.Command25.clicked();
        EXPECT_EQ(list_file_bytes_or_none(trade_file()), list_file_bytes(p.trade_list().entries()));
        p.Command25.clicked();  // what it holds now is the list's own
        EXPECT_EQ(questions.size(), 2u);
        EXPECT_EQ(fs::is_symlink(trade_file()), link);  // saved through it
    }
    EXPECT_TRUE(messages.empty()) << messages[0];
}

// Nothing a file holds is dropped, even past the limit; ADD stops there and
// says so. A list holds at most 32,767 entries: ADD works at 32,766 and is
// refused at 32,767 and at 32,768.
TEST_F(ListPage, AFullListKeepsEveryLoadedEntryAndRefusesAnother) {
    std::string file;
    for (int i = 0; i < 32768; ++i) file += "\"item " + std::to_string(100000 + i) + "\"\r\n";
    write_bytes(wish_file(), file);
    auto& p = start();
    EXPECT_EQ(p.wish_list().list_count(), 32768);

    type_into(p.Text12, "one more");
    p.Command20.clicked();  // at 32,768
    EXPECT_EQ(p.wish_list().list_count(), 32768);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("wish list is full"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("32,767"), std::string::npos);

    for (int i = 0; i < 2; ++i) {
        select_row(p.List2, 0);
        p.Command23.clicked();
    }
    EXPECT_EQ(p.wish_list().list_count(), 32766);
    p.Command20.clicked();  // at 32,766: room for exactly one
    EXPECT_EQ(p.wish_list().list_count(), 32767);
    EXPECT_EQ(p.wish_list().list(32766), "one more");
    EXPECT_EQ(messages.size(), 1u);
    type_into(p.Text12, "and another");
    p.Command20.clicked();  // at 32,767: full
    EXPECT_EQ(p.wish_list().list_count(), 32767);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].find("wish list is full"), std::string::npos) << messages[1];
    p.add_from_page(orvanta::ListKind::wish, "from a page");  // the same limit
    EXPECT_EQ(p.wish_list().list_count(), 32767);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[2].find("wish list is full"), std::string::npos) << messages[2];

    p.Command28.clicked();
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_EQ(shown(start().List2).size(), 32767u);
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
    ASSERT_TRUE(orvanta::test::wait_until([this] { return loaded(*page); }));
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
    ASSERT_TRUE(orvanta::test::wait_until(
        [this] { return window->trade_wish_page.List1.get_mapped() && !window->trade_wish_page.loading(); }));
    EXPECT_EQ(shown(window->trade_wish_page.List1), Entries{""});
    EXPECT_EQ(shown(window->trade_wish_page.List2), Entries{""});
}

namespace {
Gtk::Allocation allocation_in(Gtk::Widget& w, Gtk::Widget& ancestor) {
    int x = 0, y = 0;
    w.translate_coordinates(ancestor, 0, 0, x, y);
    const Gtk::Allocation a = w.get_allocation();
    return {x, y, a.get_width(), a.get_height()};
}
}  // namespace

// The page's controls set no size of the tab control: a small window gives
// it the resize rule's size, and the controls keep theirs, cut off.
TEST_F(ListsInTheMainWindow, ASmallWindowGivesTheTabControlTheRulesSizeWhileTheListsPageIsShown) {
    auto& p = window->trade_wish_page;
    select_page(5);
    ASSERT_TRUE(orvanta::test::wait_until([&] { return p.List1.get_mapped() && !p.loading(); }));
    struct Placed {
        Gtk::Widget& w;
        int left, top, width, height;  // twips, on the tab control
    };
    const Placed placed[] = {
        {*p.List1.get_parent(), 240, 1200, 5535, 6495},
        {*p.List2.get_parent(), 6480, 1200, 6015, 6495},
        {*p.Text11.get_parent(), 240, 7800, 5535, 375},
        {*p.Text12.get_parent(), 6480, 7800, 6015, 375},
        {p.Command14, 600, 8280, 1095, 375},
        {p.Command15, 1800, 8280, 1095, 375},
        {p.Command25, 3000, 8280, 1095, 375},
        {p.Command26, 4200, 8280, 1215, 375},
        {p.Command20, 6480, 8280, 1455, 375},
        {p.Command23, 8160, 8280, 1335, 375},
        {p.Command28, 9720, 8280, 1095, 375},
        {p.Command27, 11040, 8280, 1335, 375},
    };
    const auto place_of = [&](Gtk::Widget& w) { return allocation_in(w, p); };
    std::vector<Gtk::Allocation> before;
    for (const Placed& c : placed) before.push_back(place_of(c.w));
    const Gtk::Allocation label7 = place_of(p.Label7), label10 = place_of(p.Label10);

    ASSERT_EQ(orvanta::screen_dpi(), 96.0) << "the numbers here are at 15 twips a pixel";
    window->resize(400, 300);
    // The rule on the outer size in twips, frame included (none without a
    // window manager): above 1500 high, the tab control is W - 450 by H - 1550.
    const auto expected = [&] {
        Gdk::Rectangle outer;
        window->get_window()->get_frame_extents(outer);
        const int w = outer.get_width() * 15, h = outer.get_height() * 15;
        return std::pair{(w - 450 + 7) / 15, (h - 1550 + 7) / 15};
    };
    ASSERT_TRUE(orvanta::test::wait_until([&] {
        int w = 0, h = 0;
        window->get_size(w, h);
        return w == 400 && h == 300 && std::abs(window->SSTab1.get_allocated_width() - expected().first) <= 1 &&
               std::abs(window->SSTab1.get_allocated_height() - expected().second) <= 1;
    })) << "tab control "
        << window->SSTab1.get_allocated_width() << " x " << window->SSTab1.get_allocated_height() << ", the rule gives "
        << expected().first << " x " << expected().second;
    orvanta::test::pump_for(100);
    EXPECT_NEAR(window->SSTab1.get_allocated_width(), expected().first, 1);
    EXPECT_NEAR(window->SSTab1.get_allocated_height(), expected().second, 1);
    EXPECT_LT(window->SSTab1.get_allocated_width(), 400);

    for (std::size_t i = 0; i < std::size(placed); ++i) {
        const Placed& c = placed[i];
        SCOPED_TRACE(c.left * 100000 + c.top);
        const Gtk::Allocation a = place_of(c.w);
        EXPECT_EQ(a.get_x(), before[i].get_x());
        EXPECT_EQ(a.get_y(), before[i].get_y());
        EXPECT_EQ(a.get_width(), orvanta::px(c.width));
        EXPECT_EQ(a.get_height(), orvanta::px(c.height));
        EXPECT_EQ(a.get_x(), orvanta::px(c.left));
        EXPECT_EQ(a.get_y() + orvanta::px(480), orvanta::px(c.top));  // below the tab strip
    }
    for (auto [w, was] : {std::pair{&p.Label7, label7}, std::pair{&p.Label10, label10}}) {
        const Gtk::Allocation a = place_of(*w);
        EXPECT_EQ(a.get_x(), was.get_x());
        EXPECT_EQ(a.get_y(), was.get_y());
        EXPECT_EQ(a.get_width(), was.get_width());
        EXPECT_EQ(a.get_height(), was.get_height());
    }
}
