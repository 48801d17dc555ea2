// The help window and the About box opened from a main window with recording
// panes; one test shows the shipped help page in a real WebKit pane.
#include <gdk/gdkkeysyms.h>
#include <glibmm/convert.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_window.hpp"
#include "webkit/webkit_pane.hpp"
#include "help_about/about_box.hpp"
#include "help_about/help_window.hpp"
#include "support/fake_pane_widget.hpp"
#include "support/main_window_fixture.hpp"
#include "support/ui_wait.hpp"
#include "ui/artwork.hpp"
#include "ui/ui_style.hpp"

using namespace orvanta;
using namespace orvanta::test;

namespace {

// A file that cannot be opened gives an empty text, not an error. In the test of the shipped page
// the searches for outside references would then pass, and the topic searches are what fail.
std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The functions and decorations that the window offers a window manager (the Motif hints).
struct MotifHints {
    // -1 means that the window gave no such hint. 0 would not do for this, as it is a value the
    // property can hold.
    long functions = -1, decorations = -1;
};
// Asks the window's GDK window for the property, so the window has to be realized first; open_help
// and open_about see to that by waiting until it is mapped.
MotifHints motif_hints(Gtk::Window& window) {
    MotifHints hints;
    GdkAtom type = nullptr;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    const GdkAtom atom = gdk_atom_intern_static_string("_MOTIF_WM_HINTS");
    // The length asked for counts 4 bytes a field, but GDK hands 32-bit fields back as an array of
    // long and counts its bytes. With 8-byte longs, five fields come back as 40 bytes, and the
    // three needed here take 24.
    if (gdk_property_get(window.get_window()->gobj(), atom, atom, 0, 5 * 4, FALSE, &type, &format, &length, &data) &&
        format == 32 && length >= int(3 * sizeof(long))) {
        const auto* fields = reinterpret_cast<const long*>(data);  // flags, functions, decorations, ...
        // The first field says which of the others count: bit 1 for the functions, bit 2 for the
        // decorations. A field whose bit is not set keeps its -1.
        if (fields[0] & 1) hints.functions = fields[1];
        if (fields[0] & 2) hints.decorations = fields[2];
    }
    // data is still null when the property is missing, which g_free accepts.
    g_free(data);
    return hints;
}

// Each test gets a main window of its own, whose hooks write into the members below: the help
// panes made, the calls they got, the toplevels handed over and the requests to quit. The tests
// drive the menu items and then compare those records with the windows' state.
class HelpAbout : public ::testing::Test {
protected:
    // The lambdas hold this and read the members only when they are called. A test can therefore
    // still set real_help_pane in its body, as long as it does so before the help window is
    // opened.
    void SetUp() override {
        auto setup = window_setup(
            folder, test_catalogue(),
            [](int i) { return std::make_unique<FakePaneWidget>(i, std::make_shared<CallLog>()); },
            [this]() -> std::unique_ptr<PaneWidget> {
                // Counted before the kind is chosen, so real and recording panes both count.
                ++help_panes_made;
                if (real_help_pane) return std::make_unique<WebKitPane>();
                return std::make_unique<FakePaneWidget>(9, help_log);
            });
        // Only the address is noted. The list does not own the windows, and an entry stays after
        // its window is gone, so it is fit for comparing and not for calling.
        setup.add_toplevel = [this](Gtk::Window& w) { toplevels.push_back(&w); };
        setup.quit = [this] { ++quit_calls; };
        window = show_main_window(std::move(setup));
    }
    // The window goes while the log, the lists and the folder that its hooks use are still there.
    void TearDown() override { window.reset(); }

    // Chooses the menu item and waits until the window is on the screen, since size, position and
    // hints mean little before that. A failed EXPECT does not stop the test and the result may be
    // null, so callers assert it before use.
    Form2* open_help() {
        window->helpp.activate();
        Form2* help = window->help_window();
        EXPECT_TRUE(help && wait_until([help] { return help->get_mapped(); }));
        return help;
    }
    // Works as open_help does, null result included. If a box is already open, the result is that
    // same box.
    frmAbout* open_about() {
        window->about.activate();
        frmAbout* about = window->about_box();
        EXPECT_TRUE(about && wait_until([about] { return about->get_mapped(); }));
        return about;
    }
    // Exactly once: a window handed over twice fails as well as one never handed over.
    bool registered(Gtk::Window* w) const { return std::count(toplevels.begin(), toplevels.end(), w) == 1; }
    // The entry a recording help pane makes for loading the page. The 9 is the number that SetUp
    // gives that pane, so the two have to change together.
    std::string help_address() const { return "pane9 navigate " + (folder / "help.htm").string(); }

    TempFolder folder;
    // Read when the help pane is made; setting it later has no effect on a pane already there.
    bool real_help_pane = false;
    int help_panes_made = 0;
    std::shared_ptr<CallLog> help_log = std::make_shared<CallLog>();
    std::vector<Gtk::Window*> toplevels;
    int quit_calls = 0;
    // Declared last and so destroyed first, should TearDown not have emptied it: the hooks never
    // outlive what they write to.
    std::unique_ptr<Form1> window;
};

// The log is compared as a whole, so any further call to the pane fails the test, not only a wrong
// address.
TEST_F(HelpAbout, HelpPageOpensAModelessWindowWithoutOwnerShowingHelpHtml) {
    Form2* help = open_help();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->get_title(), "Help Page");
    EXPECT_EQ(help->get_icon(), program_icon());
    EXPECT_EQ(help->get_transient_for(), nullptr);
    EXPECT_FALSE(help->get_modal());
    EXPECT_TRUE(registered(help));
    EXPECT_EQ(*help_log, CallLog{help_address()});
    EXPECT_TRUE(window->get_visible());
}

// The same pointer alone would not show that the page was left alone; the count of panes and the
// unchanged log do.
TEST_F(HelpAbout, HelpPageChosenAgainOnlyBringsTheOpenWindowForward) {
    Form2* help = open_help();
    ASSERT_TRUE(help);
    window->helpp.activate();
    // Gives a second load or a second window that comes late the time to show up.
    pump_for(50);
    EXPECT_EQ(window->help_window(), help);
    EXPECT_EQ(help_panes_made, 1);
    EXPECT_EQ(*help_log, CallLog{help_address()}) << "the page the user opened must stay";
    EXPECT_TRUE(help->get_visible());
}

TEST_F(HelpAbout, HelpPageAfterClosingCreatesTheWindowAgainAndLoadsHelpHtmlAfresh) {
    Form2* help = open_help();
    ASSERT_TRUE(help);
    help->close();  // as the title bar's close button
    // close only asks for the closing, which the main loop carries out later, so the pointer
    // becomes null only after some waiting.
    ASSERT_TRUE(wait_until([this] { return window->help_window() == nullptr; }));
    ASSERT_TRUE(open_help());
    EXPECT_EQ(help_panes_made, 2);
    EXPECT_EQ(*help_log, (CallLog{help_address(), help_address()}));
}

TEST_F(HelpAbout, HelpPageRightAfterCloseStillStartsAfresh) {
    Form2* help = open_help();
    ASSERT_TRUE(help);
    help->hide();  // closed, and the next choice comes before the main loop runs again
    window->helpp.activate();
    // Checked without running the main loop in between: the choice itself has to notice that the
    // old window is hidden and make a new one.
    EXPECT_EQ(help_panes_made, 2);
    EXPECT_EQ(help_log->size(), 2u);
    ASSERT_TRUE(window->help_window());
    EXPECT_TRUE(window->help_window()->get_visible());
    // Lets any work left over from the hidden window run. It must not take the new window away
    // with the old.
    pump_for(50);
    EXPECT_TRUE(window->help_window() && window->help_window()->get_visible());
}

TEST_F(HelpAbout, HelpPaneKeepsItsDesignPlaceAndSizeWhateverTheWindowSize) {
    Form2* help = open_help();
    ASSERT_TRUE(help);
    Gtk::Widget& pane = help->WebBrowser1().widget();
    // Place and size relative to the window, not to the pane's direct parent, so containers in
    // between do not matter.
    const auto pane_box = [&] {
        int x = -1, y = -1;
        pane.translate_coordinates(*help, 0, 0, x, y);
        return std::vector<int>{x, y, pane.get_allocated_width(), pane.get_allocated_height()};
    };
    // Left, top, width and height. In design units the pane ends at 120 + 9495 = 9615 of the
    // window's 9645, and at 11655 of its 11715, which leaves a strip of 30 below and 60 at the
    // right.
    const std::vector<int> design{0, px(120), px(11655), px(9495)};
    int w = 0, h = 0;
    help->get_size(w, h);
    EXPECT_EQ(w, px(11715));
    EXPECT_EQ(h, px(9645));
    EXPECT_EQ(pane_box(), design);

    for (const auto& [width, height] : {std::pair{px(11715) + 200, px(9645) + 150}, std::pair{300, 200}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        help->resize(width, height);
        // resize is only a request to the window manager, so the box is measured once the new size
        // has been allocated.
        ASSERT_TRUE(
            wait_until([&] { return help->get_allocated_width() == width && help->get_allocated_height() == height; }));
        pump_for(50);
        EXPECT_EQ(pane_box(), design);
    }
}

TEST_F(HelpAbout, HelpWindowIsSizableWithoutMaximize) {
    Form2* help = open_help();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->get_resizable());
    const MotifHints hints = motif_hints(*help);
    // With the ALL bit set, the other bits name what is taken away: 1 | 16 = 17 here, and 1 | 64 =
    // 65 for the decorations.
    EXPECT_EQ(hints.functions, GDK_FUNC_ALL | GDK_FUNC_MAXIMIZE);  // "all but" maximize
    EXPECT_EQ(hints.decorations, GDK_DECOR_ALL | GDK_DECOR_MAXIMIZE);
}

TEST_F(HelpAbout, AboutBoxIsAFixedModelessDialogOfTheMainWindowWithoutTaskbarButton) {
    frmAbout* about = open_about();
    ASSERT_TRUE(about);
    EXPECT_EQ(about->get_title(), "About Orvanta - (WOW)");
    EXPECT_EQ(about->get_icon(), program_icon());
    EXPECT_FALSE(about->get_resizable());
    EXPECT_TRUE(about->get_skip_taskbar_hint());
    EXPECT_EQ(about->get_transient_for(), window.get());
    EXPECT_FALSE(about->get_modal());
    EXPECT_TRUE(registered(about));
    const MotifHints hints = motif_hints(*about);
    // Without the ALL bit the bits name what is allowed: 4 | 32 = 36 leaves moving and closing,
    // and so no resizing, minimizing or maximizing. The decorations come to 2 | 8 | 16 = 26 in the
    // same way.
    EXPECT_EQ(hints.functions, GDK_FUNC_MOVE | GDK_FUNC_CLOSE);
    EXPECT_EQ(hints.decorations, GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU);
    int w = 0, h = 0;
    about->get_size(w, h);
    EXPECT_EQ(w, px(5730));
    EXPECT_EQ(h, px(3855));
}

// Wherever the main window stands, the box opens over its middle.
TEST_F(HelpAbout, AboutBoxOpensCentredOnTheMainWindowWhereverItStands) {
    for (const auto& [left, top] : {std::pair{300, 250}, std::pair{40, 60}}) {
        SCOPED_TRACE(std::to_string(left) + "," + std::to_string(top));
        window->move(left, top);
        int main_x = -1, main_y = -1;
        // The move is carried out by the window manager, so its result is waited for. get_origin
        // gives the corner of the client area while move places the frame, so the two agree only
        // where no frame shifts the window's content.
        ASSERT_TRUE(wait_until([&] {
            window->get_window()->get_origin(main_x, main_y);
            return main_x == left && main_y == top;
        }));
        frmAbout* about = open_about();
        ASSERT_TRUE(about);
        int x = -1, y = -1;
        // An origin of 0,0 is taken as not placed yet. Both expected places lie well inside the
        // screen.
        ASSERT_TRUE(wait_until([&] {
            about->get_window()->get_origin(x, y);  // the client area on the screen
            return x > 0 && y > 0;
        }));
        const int centre_x = main_x + window->get_allocated_width() / 2,
                  centre_y = main_y + window->get_allocated_height() / 2;
        // Halving whole pixels drops half a pixel for an odd size, on the window's side and on the
        // box's, hence the tolerance of 1.
        EXPECT_NEAR(x + about->get_allocated_width() / 2, centre_x, 1);
        EXPECT_NEAR(y + about->get_allocated_height() / 2, centre_y, 1);
        about->cmdOK.clicked();
        // The box has to be gone before the next round, or open_about would hand back the one
        // placed for the old position.
        ASSERT_TRUE(wait_until([this] { return window->about_box() == nullptr; }));
    }
}

TEST_F(HelpAbout, AboutUsChosenAgainKeepsOneBox) {
    frmAbout* about = open_about();
    ASSERT_TRUE(about);
    window->about.activate();
    pump_for(50);
    EXPECT_EQ(window->about_box(), about);
    EXPECT_TRUE(about->get_visible());
}

TEST_F(HelpAbout, AboutBoxShowsItsTextsInTheirFontsAndColoursUnclipped) {
    frmAbout* about = open_about();
    ASSERT_TRUE(about);
    pump_for(50);
    // Taken from the button at run time, since it depends on the theme; the version label is
    // expected to share it.
    const auto button_text = about->cmdOK.get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
    // The label is held by reference, so the cases are valid only while this box is open. Place
    // and size are in design units and go through px when compared.
    struct Case {
        Gtk::Label& label;
        std::vector<std::string> lines;  // as the label breaks them at its width, the last may wrap
        std::string family;
        double points;
        Gdk::RGBA colour;
        int left, top, width, height;
    };
    const std::string comic = "Comic Sans MS", ms_sans = "MS Sans Serif";
    const Case cases[] = {
        {about->lblTitle, {"Orvanta - (WOW)"}, comic, 14.25, Gdk::RGBA("rgb(0,0,255)"), 1320, 240, 4125, 480},
        {about->lblVersion, {"Version 1.20"}, comic, 9.75, button_text, 1320, 780, 3885, 225},
        {about->lblDescription,
         {"Orvanta Software", "Millbrook", "info@orvanta.example.org", "support@orvanta.example.org"},
         comic,
         12,
         Gdk::RGBA("rgb(0,0,128)"),
         1560,
         1125,
         3885,
         1530},
        {about->lblDisclaimer,
         {"Copyright \u00a9 2007 Orvanta Software", "This software is not affiliated or endorsed by Blizzard."},
         ms_sans,
         9.75,
         Gdk::RGBA("rgb(0,0,0)"),
         255,
         2865,
         3870,
         825},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.front());
        auto context = c.label.get_style_context();
        const auto font = context->get_font(Gtk::STATE_FLAG_NORMAL);
        // Only the start of the name is compared, so a list of fallback fonts may follow it.
        EXPECT_EQ(font.get_family().substr(0, c.family.size()), c.family);
        // Pango counts in 1/1024 of a point: 14.25 becomes 14592 and 9.75 becomes 9984, both
        // without a remainder.
        EXPECT_EQ(font.get_size(), int(c.points * PANGO_SCALE));
        EXPECT_EQ(font.get_weight(), Pango::WEIGHT_NORMAL);
        EXPECT_EQ(font.get_style(), Pango::STYLE_NORMAL);
        EXPECT_EQ(context->get_color(Gtk::STATE_FLAG_NORMAL), c.colour);

        int x = -1, y = -1;
        c.label.translate_coordinates(*about, 0, 0, x, y);
        EXPECT_EQ(x, px(c.left));
        EXPECT_EQ(y, px(c.top));
        EXPECT_EQ(c.label.get_allocated_width(), px(c.width)) << "a label wider than its design";

        // Each part starts a line of its own, and every line fits the label.
        auto layout = c.label.get_layout();
        const std::string text = layout->get_text();
        std::vector<std::string> starts;
        for (const auto& line : layout->get_lines())
            starts.push_back(text.substr(line->get_start_index(), line->get_length()));
        for (const auto& part : c.lines) {
            // The first 12 bytes are enough, so a part that wraps further on still passes.
            // "Version 1.20" is compared whole, "Orvanta - (WOW)" as "Orvanta - (W".
            const bool starts_a_line = std::any_of(starts.begin(), starts.end(), [&](const std::string& s) {
                return s.rfind(part.substr(0, std::min<std::size_t>(part.size(), 12)), 0) == 0;
            });
            EXPECT_TRUE(starts_a_line) << part;
        }
        int text_w = 0, text_h = 0;
        layout->get_pixel_size(text_w, text_h);
        EXPECT_LE(text_w, c.label.get_allocated_width());
        EXPECT_LE(text_h, c.label.get_allocated_height());
        EXPECT_LE(y + c.label.get_allocated_height(), px(3855)) << "runs off the box";
    }
}

TEST_F(HelpAbout, AboutBoxShowsItsPictureAndGreyLine) {
    frmAbout* about = open_about();
    ASSERT_TRUE(about);
    pump_for(50);
    const auto picture = about->picIcon.get_pixbuf();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_width(), 63);
    EXPECT_EQ(picture->get_height(), 72);
    EXPECT_FALSE(picture->get_has_alpha());
    int pic_x = -1, pic_y = -1;
    about->picIcon.translate_coordinates(*about, 0, 0, pic_x, pic_y);
    EXPECT_EQ(
        (std::vector<int>{pic_x, pic_y, about->picIcon.get_allocated_width(), about->picIcon.get_allocated_height()}),
        (std::vector<int>{px(120), px(120), px(975), px(1110)}));

    int x = -1, y = -1;
    about->Line1.translate_coordinates(*about, 0, 0, x, y);
    EXPECT_EQ(x, px(90));
    EXPECT_EQ(y, px(2640));
    // Compares the last column the line covers, not its width, hence the - 1.
    EXPECT_EQ(x + about->Line1.get_allocated_width() - 1, px(5654));
    EXPECT_EQ(about->Line1.get_allocated_height(), 1);
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, about->Line1.get_allocated_width(), 1);
    auto cr = Cairo::Context::create(surface);
    // A white ground, so that the grey found below can only come from the widget; a line that drew
    // nothing would leave 255 in each channel.
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    gtk_widget_draw(GTK_WIDGET(about->Line1.gobj()), cr->cobj());
    // Cairo may hold drawing back, so it is flushed before the bytes are read directly.
    surface->flush();
    // Four bytes a pixel, taken from the middle of the only row, so no row stride is needed. The
    // order of the bytes is that of a little-endian machine.
    const unsigned char* p = surface->get_data() + 4 * (about->Line1.get_allocated_width() / 2);  // B, G, R, x
    EXPECT_EQ((std::vector<int>{p[2], p[1], p[0]}), (std::vector<int>{128, 128, 128}));
}

TEST_F(HelpAbout, AboutBoxStartsWithFocusOnItsDefaultButtonOk) {
    frmAbout* about = open_about();
    ASSERT_TRUE(about);
    EXPECT_EQ(about->cmdOK.get_label(), "OK");
    // Focus and default are separate states in GTK, so each is checked by itself.
    EXPECT_EQ(about->get_focus(), &about->cmdOK);
    EXPECT_TRUE(about->cmdOK.has_default());
}

TEST_F(HelpAbout, AboutBoxClosesWithOkEnterOrEscapeAndOpensAfresh) {
    struct Way {
        const char* name;
        // A plain function pointer is enough, as the ways capture nothing and are handed the box
        // of their round.
        void (*press)(frmAbout&);
    };
    const Way ways[] = {
        {"click", [](frmAbout& a) { a.cmdOK.clicked(); }},
        {"Enter",
         [](frmAbout& a) { gtk_test_widget_send_key(GTK_WIDGET(a.cmdOK.gobj()), GDK_KEY_Return, GdkModifierType(0)); }},
        {"Escape",
         [](frmAbout& a) { gtk_test_widget_send_key(GTK_WIDGET(a.cmdOK.gobj()), GDK_KEY_Escape, GdkModifierType(0)); }},
        {"close button", [](frmAbout& a) { a.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        frmAbout* about = open_about();
        ASSERT_TRUE(about);
        way.press(*about);
        // Also what makes the next round start with a new box: were the old one still there, the
        // next way would be tried on it.
        EXPECT_TRUE(wait_until([this] { return window->about_box() == nullptr; }));
        EXPECT_TRUE(window->get_visible());
    }
}

TEST_F(HelpAbout, ClosingTheMainWindowLeavesHelpAndAboutOpen) {
    Form2* help = open_help();
    frmAbout* about = open_about();
    ASSERT_TRUE(help && about);
    // Hides the main window, but its object stays with the fixture, so it can still be asked for
    // the other two windows below.
    window->close();
    ASSERT_TRUE(wait_until([this] { return !window->get_visible(); }));
    pump_for(50);
    EXPECT_EQ(window->help_window(), help);
    EXPECT_EQ(window->about_box(), about);
    EXPECT_TRUE(help->get_visible());
    EXPECT_TRUE(about->get_visible());
    EXPECT_EQ(quit_calls, 0);
    EXPECT_TRUE(registered(help) && registered(about)) << "they keep the program running";
}

TEST_F(HelpAbout, FileCloseEndsTheProgramWithHelpAndAboutOpen) {
    ASSERT_TRUE(open_help() && open_about());
    // Unlike closing the window, this asks to quit, and does so within the call, without the main
    // loop running. The hook only counts, so the test goes on.
    window->closer.activate();
    EXPECT_EQ(quit_calls, 1);
}

TEST_F(HelpAbout, ShippedHelpPageIsSelfContainedAndCoversTheProgram) {
    const std::string page = read_text(std::filesystem::path(ORVANTA_SOURCE_DIR) / "data" / "help.htm");
    // "src=" and "url(" rule out local pictures and fonts too, not just those on the network: the
    // page has to work as a single file.
    for (const char* outside : {"http:", "https:", "src=", "<link", "@import", "url("}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(page.find(outside), std::string::npos);
    }
    // The search minds upper and lower case, so "Print" and "PRINT" are two topics, and one does
    // not stand in for the other.
    for (const char* topic : {"Home",
                              "SwagVault",
                              "EGRICH",
                              "MySuperSales",
                              "BroGame",
                              "Trade/Wish",
                              "US Prices",
                              "EU Prices",
                              "Back",
                              "Forward",
                              "Stop",
                              "Refresh",
                              "Print",
                              "address box",
                              "ADD",
                              "DELETE",
                              "SAVE",
                              "PRINT",
                              "file3.dtt",
                              "file4.dtt",
                              "About Us",
                              ".local/share/orvanta",
                              "XDG_DATA_HOME",
                              "cookies",
                              "cache",
                              "Ctrl+F",
                              "Download Linked File",
                              "not responding"}) {
        SCOPED_TRACE(topic);
        EXPECT_NE(page.find(topic), std::string::npos);
    }
}

TEST_F(HelpAbout, RealPaneShowsTheShippedHelpPageFromTheProgramFolder) {
    // Put in place before the window opens, as opening it starts the load.
    std::filesystem::copy_file(std::filesystem::path(ORVANTA_SOURCE_DIR) / "data" / "help.htm", folder / "help.htm");
    real_help_pane = true;
    Form2* help = open_help();
    ASSERT_TRUE(help);
    // The cast to a reference throws if the pane is of another kind, which ends the test there
    // rather than going on with a null pointer.
    auto& pane = dynamic_cast<WebKitPane&>(help->WebBrowser1());
    // The address as a file URI, with special characters in the folder's name escaped as the pane
    // is expected to report them.
    const std::string uri = Glib::filename_to_uri((folder / "help.htm").string());
    // The title comes just after the load has finished.
    const auto title = [&] {
        // WebKit gives null while there is no title; it is turned into an empty text so that the
        // wait can test for it.
        const char* t = webkit_web_view_get_title(pane.view());
        return std::string(t ? t : "");
    };
    ASSERT_TRUE(wait_until([&] { return !pane.load_progress() && !title().empty(); }, 20000));
    EXPECT_EQ(pane.location_url(), uri);
    EXPECT_EQ(title(), "Orvanta help");
}

// This test puts no help.htm in the folder. The load has to come to its end all the same, with the
// window left open.
TEST_F(HelpAbout, RealPaneWithoutHelpFileStillOpensTheWindow) {
    real_help_pane = true;
    Form2* help = open_help();
    ASSERT_TRUE(help);
    auto& pane = dynamic_cast<WebKitPane&>(help->WebBrowser1());
    EXPECT_TRUE(wait_until([&] { return !pane.load_progress(); }, 20000));
    // Time for a message that might follow the failed load to appear before the windows are
    // listed.
    pump_for(100);
    EXPECT_TRUE(help->get_visible());
    EXPECT_EQ(window->help_window(), help);
    // No message of any kind: the only windows shown are the main window and the help window.
    std::vector<std::string> shown;
    // The list also holds toplevels that are not shown, and its order is not to be relied on,
    // hence the filter and the sort. A message box would add an entry, even with an empty title.
    for (auto* top : Gtk::Window::list_toplevels())
        if (top->get_visible()) shown.push_back(top->get_title());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Help Page", "Orvanta - (WOW)"}));
}

}  // namespace
