/*
 * Checks the table of commands from both ends: which key in which scope finds a command, and what
 * running that command does. A key press is first matched to a row, then tested for whether it
 * means anything on the current page, and the row's action then calls either the window or the
 * browsing panes. A recording window and recording panes stand in for the real ones and write down
 * the calls they get. The key labels are also held against the help page, so table and page have
 * to change together.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/commands.hpp"
#include "support/fake_pane.hpp"
#include "support/test_catalogue.hpp"

using namespace orvanta;

namespace {
constexpr unsigned none = 0, shift = modifier::shift, ctrl = modifier::control, alt = modifier::alt;
// Lock states that arrive in the same mask as the held modifiers. Matching has to ignore them, or
// Ctrl+R would fail while Num Lock is on.
constexpr unsigned caps_lock = 1u << 1, num_lock = 1u << 4;
}  // namespace

// An empty command means that the key is not taken in that scope. The rows pair each shortcut with
// near misses, such as an extra Alt or a missing Ctrl, since taking those would steal keys from
// typing or from moving the focus.
TEST(CommandKeys, EachKeyRunsItsCommandInItsScopeOnly) {
    struct Case {
        unsigned keyval, modifiers;
        // The same key can differ by scope: Return runs go in the address box, find_next in the
        // find bar, and nothing in the window.
        KeyScope scope;
        std::optional<Command> command;
    };
    const KeyScope window = KeyScope::window, box = KeyScope::address_box, bar = KeyScope::find_bar;
    const Case cases[] = {
        {key::Left, alt, window, Command::back},
        {key::Right, alt, window, Command::forward},
        {key::Left, none, window, std::nullopt},  // a plain arrow moves the cursor
        {key::Left, alt | ctrl, window, std::nullopt},
        {key::Escape, none, window, Command::stop},
        {key::F5, none, window, Command::refresh},
        {'r', ctrl, window, Command::refresh},
        {'R', ctrl, window, Command::refresh},  // Caps Lock on: the same key
        {'r', ctrl | caps_lock | num_lock, window, Command::refresh},
        {'r', ctrl | shift, window, std::nullopt},
        {'r', none, window, std::nullopt},  // typing an r
        {'p', ctrl, window, Command::print_page},
        {'l', ctrl, window, Command::focus_address},
        // Enter in the address box navigates whatever modifiers are held...
        {key::Return, none, box, Command::go},
        {key::Return, shift, box, Command::go},
        {key::Return, ctrl | alt, box, Command::go},
        {key::KP_Enter, shift | ctrl | alt, box, Command::go},
        {key::ISO_Enter, none, box, Command::go},
        // ...and only there.
        {key::Return, none, window, std::nullopt},
        {'\t', none, box, std::nullopt},
        {' ', none, box, std::nullopt},
        {'m', none, box, std::nullopt},  // the letter, not key code 13's ASCII neighbour
        {key::Escape, none, box, std::nullopt},
        // Find: anywhere, and the bar's own keys in the bar only.
        {'f', ctrl, window, Command::find},
        {'F', ctrl, window, Command::find},
        {'f', none, window, std::nullopt},
        {'F', ctrl | shift, window, Command::find_in_shops},
        {'f', ctrl | shift, window, Command::find_in_shops},
        {'F', ctrl | shift | alt, window, std::nullopt},
        {key::F3, none, window, Command::find_next},
        {key::F3, shift, window, Command::find_previous},
        {key::Return, none, bar, Command::find_next},
        {key::KP_Enter, none, bar, Command::find_next},
        {key::Return, shift, bar, Command::find_previous},
        {key::Return, ctrl, bar, std::nullopt},
        {key::Escape, none, bar, Command::find_close},
        {key::F3, none, bar, std::nullopt},  // the window's key, also in the bar
        {'g', ctrl, window, Command::find_next},
        {'G', ctrl | shift, window, Command::find_previous},  // Shift makes the letter a capital
        {'g', ctrl | alt, window, std::nullopt},
        {'g', none, window, std::nullopt},
        // Pages: Shift+Tab comes as ISO_Left_Tab.
        {key::Tab, ctrl, window, Command::next_page},
        {key::Page_Down, ctrl, window, Command::next_page},
        {key::ISO_Left_Tab, ctrl | shift, window, Command::previous_page},
        {key::Tab, ctrl | shift, window, Command::previous_page},
        {key::Page_Up, ctrl, window, Command::previous_page},
        {key::Tab, none, window, std::nullopt},  // the focus moves on
        {key::ISO_Left_Tab, shift, window, std::nullopt},
        {key::Page_Down, none, window, std::nullopt},
        {key::Tab, ctrl | alt, window, std::nullopt},
        // Zoom: '+' needs Shift on some keyboards and not on others.
        {key::plus, ctrl, window, Command::zoom_in},
        {key::plus, ctrl | shift, window, Command::zoom_in},
        {key::equal, ctrl, window, Command::zoom_in},
        {key::KP_Add, ctrl | num_lock, window, Command::zoom_in},
        {key::plus, none, window, std::nullopt},
        {key::plus, ctrl | alt, window, std::nullopt},
        {key::minus, ctrl, window, Command::zoom_out},
        {key::KP_Subtract, ctrl, window, Command::zoom_out},
        {key::minus, ctrl | shift, window, std::nullopt},
        {'0', ctrl, window, Command::zoom_reset},
        {key::KP_0, ctrl, window, Command::zoom_reset},
        {'0', none, window, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "key 0x" << c.keyval << " modifiers 0x" << c.modifiers);
        const auto match = command_for_key(c.keyval, c.modifiers, c.scope);
        // Both must be present or both absent before either is dereferenced; ASSERT ends the test
        // otherwise.
        ASSERT_EQ(match.has_value(), c.command.has_value());
        if (match) {
            EXPECT_EQ(match->command, *c.command);
        }
    }
}

// The keys named in the first cell of each row of the help page's keyboard
// table ("F5 or Ctrl+R", "Alt+Left, Alt+Right").
static std::set<std::string> keys_on_help_page() {
    std::ifstream in(ORVANTA_DATA_DIR "/help.htm");
    std::stringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    const auto section = page.find("<h2 id=\"keys\">");
    // An empty set tells the caller that the heading was not found, which is also what an
    // unreadable file leads to, as its text is then empty.
    if (section == std::string::npos) return {};
    // Cut at the first table end after the heading, so rows of later tables are not counted. If
    // there is no end tag, the rest of the page is taken.
    const std::string table = page.substr(section, page.find("</table>", section) - section);
    // A first cell containing any markup does not match, since [^<]* stops at the next tag. Keys
    // in this table must therefore be plain text in a bare cell for the test to see them.
    const std::regex first_cell("<tr><td>([^<]*)</td>"), separator(", | or ");
    std::set<std::string> keys;
    for (auto row = std::sregex_iterator(table.begin(), table.end(), first_cell); row != std::sregex_iterator();
         ++row) {
        // Copied into a named string because the token iterators below point into it and need it
        // to outlive them.
        const std::string cell = (*row)[1];
        // The -1 asks for the pieces between the separators: "F5 or Ctrl+R" gives "F5" and
        // "Ctrl+R".
        keys.insert(std::sregex_token_iterator(cell.begin(), cell.end(), separator, -1), std::sregex_token_iterator());
    }
    return keys;
}

// Works in one direction: a shortcut missing from the page fails, while a key listed there that no
// row has goes unnoticed. The labels must match to the letter, so changing key_label means
// changing the page too.
TEST(CommandKeys, TheHelpPageListsEveryKey) {
    const auto listed = keys_on_help_page();
    ASSERT_FALSE(listed.empty()) << "no keyboard table in help.htm";
    for (const CommandRow& row : command_table()) {
        for (const Shortcut& s : row.keys) {
            SCOPED_TRACE(row.name);
            EXPECT_TRUE(listed.count(key_label(s))) << key_label(s) << " is not in the help page's list";
        }
    }
}

// Modifiers come out in the fixed order Ctrl, Alt, Shift, and letters as capitals, whatever order
// the mask was put together in.
TEST(CommandKeys, LabelsAreWrittenAsMenusWriteThem) {
    EXPECT_EQ(key_label({'r', ctrl}), "Ctrl+R");
    EXPECT_EQ(key_label({key::Left, alt}), "Alt+Left");
    EXPECT_EQ(key_label({key::F5}), "F5");
    EXPECT_EQ(key_label({'x', ctrl | alt | shift}), "Ctrl+Alt+Shift+X");
    // With any_modifiers the label names no modifier, even though the mask has Ctrl set, because
    // the key works with or without it.
    EXPECT_EQ(key_label({.keyval = key::Return, .modifiers = ctrl, .any_modifiers = true}), "Enter");
    EXPECT_EQ(key_label({key::F3, shift}), "Shift+F3");
    // With shift_ignored, Shift is left out of the label although it is in the mask.
    EXPECT_EQ(key_label({.keyval = key::plus, .modifiers = ctrl | shift, .shift_ignored = true}), "Ctrl+Plus");
    EXPECT_EQ(key_label({key::KP_Add, ctrl}), "Ctrl+Keypad +");
    EXPECT_EQ(key_label({'0', ctrl}), "Ctrl+0");
}

// Any start outside 0 to 5 leads to page 0, whatever the step. Plain wrapping modulo six would not
// do: 8 with step -1 would give page 1.
TEST(CommandPages, NextAndPreviousGoRoundPagesZeroToFiveOnly) {
    struct Case {
        int from, step, to;
    };
    const Case cases[] = {
        {0, +1, 1},  {3, +1, 4}, {4, +1, 5}, {5, +1, 0},  // after Trade/Wish: Home, never page 6
        {0, -1, 5},  {1, -1, 0}, {5, -1, 4},              // before Home: Trade/Wish, never page 8
        {-1, +1, 0},                                      // no page selected: Home
        {6, +1, 0},  {8, -1, 0},                          // on a page switched off: Home
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.step);
        EXPECT_EQ(page_beside(c.from, c.step), c.to);
    }
}

namespace {

// One object plays all three interfaces a command can reach in the window. Calls that the tests
// compare are written to calls; the remaining setters do nothing, so that updates of the display
// do not clutter the lists.
struct RecordingWindow : WindowCommands, WindowSurface, FindBarSurface {
    std::vector<std::string> calls;
    void focus_address() override { calls.push_back("focus_address"); }
    void on_helpp_activate() override { calls.push_back("help"); }
    void on_about_activate() override { calls.push_back("about"); }
    void on_closer_activate() override { calls.push_back("close"); }
    // Set directly by the tests to put the user on another page.
    int page = 0;
    int current_page() const override { return page; }
    // This text and the one from find_text come back in the panes' logs, as "navigate typed" and
    // "find gold", which shows that the command read the right box.
    std::string address_text() const override { return "typed"; }
    void set_address_text(const std::string&) override {}
    void set_status_text(const std::string&) override {}
    void show_load_progress(std::optional<double>) override {}
    void show_history_steps(bool, bool) override {}
    void show_zoom(const std::optional<std::string>&) override {}
    void show_site(const std::optional<SiteSign>&) override {}
    void next_page() override { calls.push_back("next page"); }
    void previous_page() override { calls.push_back("previous page"); }
    void copy_board() override { calls.push_back("copy board"); }
    void show_find_bar() override { calls.push_back("find bar"); }
    void hide_find_bar(bool) override { calls.push_back("find bar hidden"); }
    std::string find_text() const override { return "gold"; }
    void show_find_result(const std::string&, bool) override {}
    void show_shop_buttons(const std::vector<ShopButton>&) override {}
    void hide_shop_buttons() override {}
    void select_page(int) override {}
    void show_tab_sign(int, const TabSign&) override {}
    std::string page_caption(int) const override { return "tab"; }
};

}  // namespace

// Each row runs what it says, with no other place to write a command in.
TEST(CommandActions, EachRowRunsItsOwnStep) {
    // Both lists are compared whole and in order, so a command that makes an additional recorded
    // call fails as well.
    struct Case {
        Command command;
        std::vector<std::string> window_calls;
        test::CallLog pane_calls;
    };
    const Case cases[] = {
        {Command::back, {}, {"pane0 go_back"}},
        {Command::forward, {}, {"pane0 go_forward"}},
        {Command::stop, {}, {"pane0 stop"}},
        {Command::refresh, {}, {"pane0 refresh"}},
        {Command::go, {}, {"pane0 navigate typed"}},
        {Command::print_page, {}, {"pane0 print"}},
        {Command::focus_address, {"focus_address"}, {}},
        {Command::find, {"find bar"}, {"pane0 find gold"}},
        {Command::find_in_shops,
         {"find bar"},
         {"pane1 find gold", "pane2 find gold", "pane3 find gold", "pane4 find gold"}},
        {Command::zoom_in, {}, {"pane0 zoom 110%"}},
        {Command::zoom_out, {}, {"pane0 zoom 90%"}},
        {Command::zoom_reset, {}, {"pane0 zoom 100%"}},
        {Command::next_page, {"next page"}, {}},
        {Command::previous_page, {"previous page"}, {}},
        {Command::help_page, {"help"}, {}},
        {Command::about, {"about"}, {}},
        {Command::close, {"close"}, {}},
        {Command::copy_board, {"copy board"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(command_row(c.command).name);
        // One log for all panes, so the order of calls across panes is kept, as the search in
        // panes 1 to 4 needs.
        auto log = std::make_shared<test::CallLog>();
        std::array<std::unique_ptr<test::RecordingPane>, pane_count> panes;
        // Plain pointers for Browsing; panes keeps the ownership and is declared first, so the
        // panes outlive the Browsing object that uses them.
        std::array<BrowserPane*, pane_count> raw{};
        for (int i = 0; i < pane_count; ++i) {
            panes[i] = std::make_unique<test::RecordingPane>(i, log);
            raw[i] = panes[i].get();
        }
        RecordingWindow window;
        // The window is passed twice because it serves as two separate interfaces. Everything is
        // built anew for each row, so zooming in gives 110% and zooming out 90%, without carrying
        // over from the row before.
        Browsing browsing(window, window, raw, test::test_catalogue());
        run_command(c.command, window, &browsing);
        EXPECT_EQ(window.calls, c.window_calls);
        EXPECT_EQ(*log, c.pane_calls);
    }
}

// A key for panes passes on to the focus widget where the page has none;
// the find's steps are taken from any page while the four shops are searched.
TEST(CommandKeys, AKeyIsTakenOnlyWhereItMeansSomething) {
    auto log = std::make_shared<test::CallLog>();
    std::array<std::unique_ptr<test::RecordingPane>, pane_count> panes;
    std::array<BrowserPane*, pane_count> raw{};
    for (int i = 0; i < pane_count; ++i) {
        panes[i] = std::make_unique<test::RecordingPane>(i, log);
        raw[i] = panes[i].get();
    }
    RecordingWindow window;
    Browsing browsing(window, window, raw, test::test_catalogue());
    const auto taken = [&](unsigned keyval, unsigned modifiers, const Browsing* b) {
        // The match is dereferenced unchecked, so only keys that have a command in the window
        // scope may be passed.
        return taken_here(command_for_key(keyval, modifiers, KeyScope::window)->shortcut, b);
    };
    // A null Browsing makes pane keys pass on, while a window command such as Ctrl+L is still
    // taken.
    EXPECT_FALSE(taken(key::Escape, 0, nullptr));  // before the panes exist
    EXPECT_FALSE(taken(key::F3, 0, nullptr));
    EXPECT_TRUE(taken('l', ctrl, nullptr));
    window.page = 1;
    EXPECT_TRUE(taken(key::Escape, 0, &browsing));
    EXPECT_TRUE(taken(key::F3, 0, &browsing));
    EXPECT_TRUE(taken('g', ctrl | shift, &browsing));
    // Page 5 has no pane to stop or search, so these keys go to the focus widget. Ctrl+Shift+F is
    // still taken, as it searches the shops and not the current page.
    window.page = 5;
    EXPECT_FALSE(taken(key::Escape, 0, &browsing));
    EXPECT_FALSE(taken('f', ctrl, &browsing));
    EXPECT_FALSE(taken(key::F3, 0, &browsing));
    EXPECT_TRUE(taken('f', ctrl | shift, &browsing));
    // From here to close_find the find steps have shop results to move through, so F3 and Ctrl+G
    // are taken on page 5 too.
    browsing.open_shop_find();
    EXPECT_TRUE(taken(key::F3, shift, &browsing));
    EXPECT_TRUE(taken('g', ctrl, &browsing));
    EXPECT_FALSE(taken(key::Escape, 0, &browsing));  // Stop: there is no page to stop
    browsing.close_find();
    EXPECT_FALSE(taken(key::F3, 0, &browsing));
}

TEST(CommandActions, EveryRowHasOneActionAndPaneStepsWaitForThePanes) {
    for (const CommandRow& row : command_table()) {
        SCOPED_TRACE(row.name);
        // True only when exactly one of the two is set; a row with both or neither fails.
        EXPECT_NE(row.action.window == nullptr, row.action.panes == nullptr);
        RecordingWindow window;
        run_command(row.command, window, nullptr);  // before the panes exist
        // A window command must have left a record and a pane command none. A new window command
        // therefore needs its override in RecordingWindow to write to calls, or this fails.
        EXPECT_EQ(window.calls.empty(), row.action.window == nullptr);
    }
}

TEST(CommandActions, TheToolbarButtonsCarryTheirTooltips) {
    const std::pair<Command, std::string_view> buttons[] = {
        {Command::back, "Back"},       {Command::forward, "Forward"},  {Command::stop, "Stop"},
        {Command::refresh, "Refresh"}, {Command::print_page, "Print"}, {Command::go, "Go to Web Address"}};
    for (const auto& [command, tooltip] : buttons) EXPECT_EQ(command_row(command).tooltip, tooltip);
}
