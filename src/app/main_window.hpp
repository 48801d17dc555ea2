#pragma once
// Form1, the main window: menu bar, toolbar, the nine-page tab control with
// the five browser panes and the Trade/Wish page, and the status bar.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/fixed.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/layout.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubar.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/notebook.h>
#include <gtkmm/overlay.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/commands.hpp"
#include "app/find_bar.hpp"
#include "app/layout.hpp"
#include "app/status_line.hpp"
#include "browse/browsing.hpp"
#include "browse/pane_widget.hpp"
#include "browse/zoom.hpp"
#include "lists/trade_wish_page.hpp"
#include "prices/board_memory.hpp"
#include "prices/price_board.hpp"
#include "prices/price_watch.hpp"
#include "prices/watch_window.hpp"
#include "ui/tab_control.hpp"

namespace orvanta {

class Form2;
class frmAbout;

struct MainWindowSetup {
    std::filesystem::path app_path;     // the folder of help.htm
    std::filesystem::path list_folder;  // the list files; empty: app_path
    SiteCatalogue catalogue;
    std::function<std::unique_ptr<PaneWidget>(int index)> make_pane;  // panes 0..4
    std::function<std::unique_ptr<PaneWidget>()> make_help_pane;      // the help window's pane
    // Keeps the program running while the window is open (the application's window list).
    std::function<void(Gtk::Window&)> add_toplevel = [](Gtk::Window&) {};
    std::function<void()> quit;  // File, Close: end the program (once the lists' changes are dealt with)
    std::string start_notice;    // shown in a message box once the window is up; empty: none
    // Given what makes the panes once the window is up: runs it at once and
    // gives false, or keeps it for later and gives true (the web sandbox has
    // not answered yet); the status bar says so meanwhile.
    std::function<bool(std::function<void()> make_panes)> defer_panes;
    // A pane for one check of a watched price, with a web process of its
    // own; none: no check can load its page.
    std::function<std::unique_ptr<PaneWidget>(PaneWidget* partner)> make_check_pane;
    // Sends a desktop notification; false where nobody can be told (no session bus).
    std::function<bool(const WatchNotice& notice)> notify;
};

class Form1 : public Gtk::Window, private WindowSurface, private WindowCommands {
    MainWindowSetup setup_;  // first: the members below are built from it

public:
    explicit Form1(MainWindowSetup setup);
    ~Form1() override;

    bool panes_ready() const { return browsing_ != nullptr; }  // the panes exist once the window has mapped
    PaneWidget& WebBrowser1(int index) { return *panes_.at(index); }
    int current_page() const override;
    std::string status_text() const { return status_panel1_.get_text(); }
    Form2* help_window() const { return help_window_.get(); }
    frmAbout* about_box() const { return about_box_.get(); }
    // Watched prices (main_window_watch.cpp).
    PriceWatch& price_watch() { return *price_watch_; }
    WatchWindow* watch_window() const { return watch_window_.get(); }
    void open_watch_window();
    // A notification's click: the window forward, with that shop's tab (1..4) selected.
    void show_shop(int shop);
    // The caption on page's tab, without the sign beside it.
    std::string tab_caption(int page) const;
    // What the tab of page 0..4 shows beside its caption: a sign in a room
    // of its own, there whether or not a sign shows, so that no caption
    // moves when one comes or goes.
    struct TabLabel {
        Gtk::Box box{Gtk::ORIENTATION_HORIZONTAL, 4};
        Gtk::Label caption;
        Gtk::Box sign_room{Gtk::ORIENTATION_HORIZONTAL};
        Gtk::Spinner spinner;
        Gtk::Image warning;
        Gtk::Image message;  // a page's dialog waits in the tab
    };
    const TabLabel& tab_label(int page) const { return tab_labels_.at(page); }

    // Menu bar.
    Gtk::MenuBar menu_bar;
    Gtk::MenuItem file{"File"}, help{"Help"}, about{"About Us"};
    Gtk::Menu file_menu, help_menu;
    Gtk::MenuItem print{"_Print", true}, closer{"_Close", true}, helpp{"_Help Page", true};

    // Toolbar.
    Gtk::Button Command1, Command16, Command17, Command18, Command19;  // Back, Forward, Stop, Refresh, Print
    Gtk::ComboBoxText Combo1{true};                                    // the address box
    Gtk::Button Command22;                                             // Go
    Gtk::Button Command21{"US Prices"}, Command5{"EU Prices"};

    TabControl SSTab1;
    TradeWishPage trade_wish_page;
    Gtk::Box StatusBar1{Gtk::ORIENTATION_HORIZONTAL};

    Gtk::Entry& address_entry() { return *Combo1.get_entry(); }
    FindBar& find_bar() { return find_bar_; }
    PriceBoard& price_board() { return price_board_; }
    Gtk::ProgressBar& status_progress() { return status_panel2_; }
    // The current pane's zoom, shown while it is not 100 %; a click resets it.
    Gtk::Button& zoom_sign() { return zoom_sign_; }
    // Beside it, the site of the page in front: its host, and a padlock
    // closed for a secure page, open with "Not secure" for another.
    Gtk::Box& site_sign() { return site_sign_; }
    const Gtk::Label& site_text() const { return site_text_; }
    const Gtk::Image& site_lock() const { return site_lock_; }

    // Runs a command as its button, menu item or key does.
    void run(Command command);

    // Before the window closes as the user closes it (File, Close, its close
    // button, a logout): true where it may, having asked about changes not
    // saved; the price board's state is then kept for the next start.
    bool ready_to_close();

    // Handlers of the menu items, and Ctrl+L.
    void on_closer_activate() override;
    void on_helpp_activate() override;
    void on_about_activate() override;
    void focus_address() override;
    // Ctrl+Tab and Ctrl+Page Down, and back: pages 0 to 5 in a ring.
    void next_page() override;
    void previous_page() override;
    void copy_board() override;

protected:
    bool on_key_press_event(GdkEventKey* event) override;
    bool on_delete_event(GdkEventAny* event) override;
    bool on_map_event(GdkEventAny* event) override;
    bool on_configure_event(GdkEventConfigure* event) override;
    bool on_property_notify_event(GdkEventProperty* event) override;

private:
    void build_menu();
    void build_toolbar();
    void build_tabs();
    void build_status_bar();
    void form_load();        // the start-up sequence, before the window is first shown...
    void finish_start_up();  // ...and its part that waits for the window to be on screen
    void show_start_notice();
    void create_panes();
    void build_price_board();
    void board_shown(bool shown);
    void reopen_board();   // where it was open at the last close, once the panes and the memory are there
    BrowserPane& place_pane(int k);
    bool on_pane_scroll(GdkEventScroll* event);
    void drop_closed_windows();  // the help window and About box once the user has closed them
    // The outer size the resize rule works from, in twips: the client area
    // with the title bar and the frame round it, never a shadow.
    Size outer_size_twips();
    void follow_outer_size();  // the resize rule, once the outer size has changed
    // The rule's sizes (twips), cut to the room the window has (pixels).
    void apply_layout(const ResizeResult& rule);
    Room room_px();
    void tab_control_allocated();
    void refit();

    // WindowSurface
    std::string address_text() const override;
    void set_address_text(const std::string& text) override;
    void set_status_text(const std::string& text) override;
    void show_load_progress(std::optional<double> progress) override;
    void show_history_steps(bool back, bool forward) override;
    void show_zoom(const std::optional<std::string>& sign) override;
    void show_site(const std::optional<SiteSign>& sign) override;
    void show_tab_sign(int page, const TabSign& sign) override;
    std::string page_caption(int page) const override { return tab_caption(page); }

    Gtk::Box outer_box_{Gtk::ORIENTATION_VERTICAL};
    // The client area below the menu bar: places children like a Fixed but
    // asks for no size of its own, so the window can shrink below them (they
    // are cut off), and it never scrolls to follow the focus.
    Gtk::Layout client_;
    std::array<Gtk::Image, 6> pictures_;
    // One find bar, laid over the page it is opened on.
    FindBar find_bar_;
    // Above the find bar while the four shops' prices are compared.
    PriceBoard price_board_;
    // At the end the board's files and the watch file wait for their last
    // writes together, for one deadline at most.
    std::shared_ptr<FilesDeadline> files_deadline_ = std::make_shared<FilesDeadline>();
    BoardMemory board_memory_;
    // Before the pages: the tab control lets go of a tab label as its page
    // goes, and a label already destroyed by then gets the toolkit's warnings.
    std::array<TabLabel, 5> tab_labels_;
    // A pane page: the pane placed on a Fixed, under an overlay for the find bar.
    std::array<Gtk::Overlay, 5> pane_pages_;
    std::array<Gtk::Fixed, 5> pane_places_;
    Gtk::Overlay trade_wish_overlay_;  // page 5, with room for the find bar of the four shops
    Gtk::Layout trade_wish_clip_;      // holds the Trade/Wish page
    std::array<Gtk::Box, 3> unused_pages_;
    Gtk::Label status_panel1_;
    StatusLine status_line_;  // what status_panel1_ shows
    Gtk::ProgressBar status_panel2_;
    Gtk::Button zoom_sign_;
    Gtk::Box site_sign_{Gtk::ORIENTATION_HORIZONTAL, 3};
    Gtk::Image site_lock_;
    Gtk::Label site_text_;
    std::array<std::unique_ptr<PaneWidget>, pane_count> panes_;
    std::unique_ptr<Browsing> browsing_;
    std::unique_ptr<Form2> help_window_;
    std::unique_ptr<frmAbout> about_box_;
    std::unique_ptr<Gtk::MessageDialog> start_notice_box_;
    Size last_outer_{-1, -1};
    Size last_room_{-1, -1};                           // pixels
    ResizeResult rule_{{12735, 8175}, {12975, 8775}};  // twips, as the last resize gave them
    Size pane_size_px_{-1, -1};                        // as they were last set
    Size tab_frame_px_{0, 0};  // the tab control's strip and borders, once it has been allocated
    bool refit_pending_ = false;
    WheelZoom wheel_zoom_;
    sigc::connection page_switch_, typing_switch_;
    bool start_up_pending_ = false;

    // Watched prices: checked while the window is there, never after it.
    void build_watch();
    std::unique_ptr<PriceWatch> price_watch_;
    std::unique_ptr<WatchWindow> watch_window_;
};

}  // namespace orvanta
