#include "app/main_window.hpp"

#include <glibmm/main.h>
#include <gtkmm/accellabel.h>

#include <algorithm>
#include <utility>

#include "help_about/about_box.hpp"
#include "help_about/help_window.hpp"
#include "ui/accessible.hpp"
#include "ui/artwork.hpp"
#include "ui/ui_style.hpp"
#include "ui/window_frame.hpp"

namespace orvanta {

namespace {
constexpr int client_width = 13425;  // twips
constexpr int client_height = 9585;
constexpr int tab_left = 120, tab_top = 480;
constexpr int pane_left = 120;  // on the tab control; the pane starts below the tab strip

const std::array<const char*, page_count> tab_captions = {
    "", "SwagVault", "EGRICH", "MySuperSales", "BroGame", "Trade/Wish", "Price Check", "My Collection", "Trade/Wish"};
}  // namespace

Form1::Form1(MainWindowSetup setup)
    : setup_(std::move(setup)),
      trade_wish_page(setup_.list_folder.empty() ? setup_.app_path : setup_.list_folder),
      price_board_({tab_captions[1], tab_captions[2], tab_captions[3], tab_captions[4]}),
      board_memory_(setup_.list_folder.empty() ? setup_.app_path : setup_.list_folder, std::make_shared<SaveFileOps>(),
                    files_deadline_) {
    set_title("Orvanta - (WOW)");
    set_icon(program_icon());
    set_resizable(true);
    add_events(Gdk::PROPERTY_CHANGE_MASK);  // the window manager's frame, as it changes

    build_menu();
    build_toolbar();
    build_tabs();
    build_price_board();
    build_status_bar();

    client_.set_vexpand(true);
    outer_box_.pack_start(menu_bar, Gtk::PACK_SHRINK);
    outer_box_.pack_start(client_, Gtk::PACK_EXPAND_WIDGET);
    outer_box_.pack_end(StatusBar1, Gtk::PACK_SHRINK);
    add(outer_box_);

    show_all_children();
    // The design's client area lies below the menu bar; measured once its items show.
    int menu_min = 0, menu_nat = 0;
    menu_bar.get_preferred_height(menu_min, menu_nat);
    set_default_size(px(client_width), px(client_height) + menu_nat);

    build_watch();
    form_load();
}

// Taking the pages down switches pages: nothing may answer that any more.
// Nor may the panes: one that ends a web process it shares with others
// makes them report the end while the window is half gone.
Form1::~Form1() {
    page_switch_.disconnect();
    typing_switch_.disconnect();
    // The pages leave the tab control one by one below. As each goes, a
    // screen reader listening is told, and the toolkit then asks the tab
    // control for the tab label of the page it has just let go (warnings on
    // every desktop with an accessibility bus). Without tabs shown it asks
    // for none.
    SSTab1.set_show_tabs(false);
    for (auto& p : panes_)
        if (p) {
            p->on_status_text_change = nullptr;
            p->on_progress_change = nullptr;
            p->on_find_result = nullptr;
            p->on_load_state = nullptr;
            p->on_history_change = nullptr;
        }
}

void Form1::build_menu() {
    file.set_submenu(file_menu);
    file_menu.append(print);
    file_menu.append(closer);
    help.set_submenu(help_menu);
    help_menu.append(helpp);
    menu_bar.append(file);
    menu_bar.append(help);
    menu_bar.append(about);

    for (auto [item, command] : {std::pair{&print, Command::print_page}, std::pair{&closer, Command::close},
                                 std::pair{&helpp, Command::help_page}, std::pair{&about, Command::about}}) {
        item->signal_activate().connect([this, command = command] { run(command); });
        // The menu shows the command's first key, which works anywhere in the window.
        const auto& keys = command_row(command).keys;
        if (auto* label = dynamic_cast<Gtk::AccelLabel*>(item->get_child()); label && !keys.empty())
            label->set_accel(keys.front().keyval, Gdk::ModifierType(keys.front().modifiers));
    }
    // A menu-bar entry without a menu only selects itself on a quick click;
    // act on the release instead, as a plain click means "open the About box".
    about.signal_button_release_event().connect(
        [this](GdkEventButton* e) {
            if (e->button != 1) return false;
            menu_bar.deactivate();
            about.activate();
            return true;
        },
        false);
}

void Form1::build_toolbar() {
    struct PictureButton {
        Gtk::Button& button;
        Command command;
        const char* icon;
        int left;
    };
    // Symbolic icons take the text colour: the theme's full-colour ones look
    // greyed out (Back, Forward, Refresh) or alarming (a red Stop) all the time.
    const std::array<PictureButton, 5> buttons = {{{Command1, Command::back, "go-previous-symbolic", 0},
                                                   {Command16, Command::forward, "go-next-symbolic", 600},
                                                   {Command17, Command::stop, "process-stop-symbolic", 1200},
                                                   {Command18, Command::refresh, "view-refresh-symbolic", 1800},
                                                   {Command19, Command::print_page, "document-print-symbolic", 2400}}};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto& b = buttons[i];
        pictures_[i].set_from_icon_name(b.icon, Gtk::ICON_SIZE_LARGE_TOOLBAR);  // 24 x 24
        pictures_[i].set_pixel_size(24);
        b.button.set_image(pictures_[i]);
        b.button.set_always_show_image(true);
        const std::string tooltip(command_row(b.command).tooltip);
        b.button.set_tooltip_text(tooltip);
        set_accessible_name(b.button, tooltip);
        b.button.set_relief(Gtk::RELIEF_NORMAL);
        size_in_twips(b.button, 615, 375);
        b.button.get_style_context()->add_class("picture");
        client_.put(b.button, px(b.left), 0);
        b.button.signal_clicked().connect([this, command = b.command] { run(command); });
    }
    // No page behind or ahead until a pane says otherwise.
    Command1.set_sensitive(false);
    Command16.set_sensitive(false);

    size_in_twips(Combo1, 5175, 315);
    set_accessible_name(Combo1, "Address");
    set_accessible_name(address_entry(), "Address");
    Combo1.get_entry()->get_style_context()->add_class("compact");
    client_.put(Combo1, px(3000), px(50));
    // The address box's own keys (Enter); the key still reaches the box.
    address_entry().signal_key_press_event().connect(
        [this](GdkEventKey* e) {
            if (const auto match = command_for_key(e->keyval, e->state, KeyScope::address_box)) run(match->command);
            return false;
        },
        false);

    // The 43 x 40 picture is centred on a smaller button: show the part that fits.
    const auto go = go_picture();
    const int go_w = std::min(go->get_width(), px(500)), go_h = std::min(go->get_height(), px(315));
    pictures_[5].set(
        Gdk::Pixbuf::create_subpixbuf(go, (go->get_width() - go_w) / 2, (go->get_height() - go_h) / 2, go_w, go_h));
    Command22.set_image(pictures_[5]);
    Command22.set_always_show_image(true);
    const std::string go_tooltip(command_row(Command::go).tooltip);
    Command22.set_tooltip_text(go_tooltip);
    set_accessible_name(Command22, go_tooltip);
    Command22.get_style_context()->add_class("go-button");
    Command22.get_style_context()->add_class("picture");
    size_in_twips(Command22, 500, 315);
    client_.put(Command22, px(8160), px(50));
    Command22.signal_clicked().connect([this] { run(Command::go); });

    Command21.get_style_context()->add_class("us-prices");
    size_in_twips(Command21, 1215, 375);
    client_.put(Command21, px(8760), 0);
    Command21.signal_clicked().connect([this] { run(Command::us_prices); });
    size_in_twips(Command5, 1335, 375);
    client_.put(Command5, px(10080), 0);
    Command5.signal_clicked().connect([this] { run(Command::eu_prices); });
}

void Form1::build_tabs() {
    SSTab1.get_style_context()->add_class("seller-tabs");
    // One row of tabs that scrolls where the tab control is narrower than
    // they are, rather than holding the tab control at their width.
    SSTab1.set_scrollable(true);
    for (int k = 0; k < pane_count; ++k) {
        pane_pages_[k].add(pane_places_[k]);
        find_bar_.add_page(k, pane_pages_[k],
                           [this, k]() -> Gtk::Widget* { return panes_[k] ? &panes_[k]->widget() : nullptr; });
        // The caption, and beside it a spinner while the pane loads or a
        // warning after it failed; the caption names the tab for screen readers.
        TabLabel& tab = tab_labels_[k];
        tab.caption.set_text(tab_captions[k]);
        tab.spinner.set_size_request(12, 12);
        tab.warning.set_from_icon_name("dialog-warning-symbolic", Gtk::ICON_SIZE_MENU);  // 16 x 16
        tab.message.set_from_icon_name("dialog-information-symbolic", Gtk::ICON_SIZE_MENU);
        tab.spinner.set_no_show_all(true);
        tab.warning.set_no_show_all(true);
        tab.message.set_no_show_all(true);
        tab.spinner.set_halign(Gtk::ALIGN_CENTER);
        tab.spinner.set_valign(Gtk::ALIGN_CENTER);
        tab.sign_room.set_size_request(16, 16);  // the largest of the signs
        tab.sign_room.pack_start(tab.spinner, Gtk::PACK_EXPAND_WIDGET);
        tab.sign_room.pack_start(tab.warning, Gtk::PACK_EXPAND_WIDGET);
        tab.sign_room.pack_start(tab.message, Gtk::PACK_EXPAND_WIDGET);
        tab.box.pack_start(tab.caption, Gtk::PACK_SHRINK);
        tab.box.pack_start(tab.sign_room, Gtk::PACK_SHRINK);
        tab.box.show_all();
        SSTab1.append_page(pane_pages_[k], tab.box);
    }
    // The Trade/Wish page asks the tab control for no size of its own, so the
    // tab control takes the size the resize rule gives it and cuts the page
    // off where that is smaller. Its overlay holds the find bar of the four
    // shops, which can be opened from any page.
    trade_wish_clip_.put(trade_wish_page, 0, 0);
    trade_wish_overlay_.add(trade_wish_clip_);
    find_bar_.add_page(5, trade_wish_overlay_, nullptr);
    SSTab1.append_page(trade_wish_overlay_, tab_captions[5]);
    for (int i = 0; i < 3; ++i) {
        unused_pages_[i].set_no_show_all(true);
        SSTab1.append_page(unused_pages_[i], tab_captions[6 + i]);
    }
    size_in_twips(SSTab1, 12975, 8775);
    client_.put(SSTab1, px(tab_left), px(tab_top));
    SSTab1.signal_size_allocate().connect([this](Gtk::Allocation&) { tab_control_allocated(); });
    // The find follows a page switch (see FindRules); nothing else does.
    // After the notebook's own handler, which has moved the keyboard focus to
    // the new page by then; before it, the bar notes whether the user was typing.
    page_switch_ = SSTab1.signal_switch_page().connect(
        [this](Gtk::Widget*, guint) {
            if (browsing_) browsing_->page_switched();
            find_bar_.switch_done();
        },
        true);
    typing_switch_ =
        SSTab1.signal_switch_page().connect([this](Gtk::Widget*, guint) { find_bar_.switch_starting(); }, false);

    find_bar_.lie_over(SSTab1, client_);
    find_bar_.text().signal_changed().connect([this] {
        if (browsing_) browsing_->find_text_changed();
    });
    find_bar_.name_shops({tab_captions[1], tab_captions[2], tab_captions[3], tab_captions[4]});
    find_bar_.on_all_shops = [this](bool on) {
        if (browsing_) browsing_->set_all_shops(on);
    };
    for (int shop = 0; shop < shop_count; ++shop)
        find_bar_.shop(shop).signal_clicked().connect([this, shop] {
            if (browsing_) browsing_->show_shop(shop);
        });
    find_bar_.previous().signal_clicked().connect([this] { run(Command::find_previous); });
    find_bar_.next().signal_clicked().connect([this] { run(Command::find_next); });
    find_bar_.close().signal_clicked().connect([this] { run(Command::find_close); });

    client_.set_focus_chain(std::vector<Gtk::Widget*>{&Command1, &Command16, &Command17, &Command18, &Command19,
                                                      &Combo1, &Command22, &Command21, &SSTab1, &Command5});
}

void Form1::create_panes() {
    // Each pane is sent to its start page as soon as it is made (see Browsing).
    browsing_ = std::make_unique<Browsing>(
        static_cast<WindowSurface&>(*this), find_bar_, [this](int k) -> BrowserPane& { return place_pane(k); },
        setup_.catalogue, &price_board_);
    reopen_board();
}

void Form1::build_price_board() {
    find_bar_.carry(price_board_);
    find_bar_.on_compare_prices = [this] {
        run(Command::compare_prices);
        find_bar_.show_board_open(price_board_.get_visible());  // pressed only while it is open
    };
    price_board_.on_shown = [this](bool shown) { board_shown(shown); };
    price_board_.on_line_activated = [this](int shop, unsigned first_match) {
        if (browsing_) browsing_->show_board_match(shop, first_match);
        board_memory_.remember(price_board_.text());
        find_bar_.set_completions(board_memory_.texts());
    };
    price_board_.on_read_again = [this] {
        if (browsing_) browsing_->read_board_again();
    };
    board_memory_.on_not_saved = [this](const std::string& why) {
        if (const auto shown = status_line_.quiet_note(why)) status_panel1_.set_text(*shown);
    };
    find_bar_.signal_show().connect([this] { board_memory_.tell_read_problems(); });
}

// Opened, its lines take the keys (Enter, Ctrl+C, Esc); closed, the bar
// takes them back. Either way its text is one of the last ten.
void Form1::board_shown(bool shown) {
    find_bar_.show_board_open(shown);
    if (shown)
        price_board_.lines_view().grab_focus();
    else if (find_bar_.get_visible())
        find_bar_.text().grab_focus();
    board_memory_.remember(price_board_.text());
    find_bar_.set_completions(board_memory_.texts());
}

void Form1::reopen_board() {
    if (!browsing_ || !board_memory_.loaded() || !board_memory_.open_at_close()) return;
    if (find_bar_.text().get_text().empty()) find_bar_.text().set_text(*board_memory_.open_at_close());
    browsing_->open_board_once_started();
}

void Form1::copy_board() {
    if (price_board_.get_visible()) price_board_.copy_to_clipboard();
}

BrowserPane& Form1::place_pane(int k) {
    panes_[k] = setup_.make_pane(k);
    // Its first load is on its way, before the engine says it began.
    (void)status_line_.page_loading(k, true);
    Gtk::Widget& w = panes_[k]->widget();
    w.set_size_request(pane_size_px_.width, pane_size_px_.height);
    pane_places_[k].put(w, px(pane_left), 0);
    // A click moves the engine's place in the page: the find bar then
    // no longer knows which match is next.
    w.signal_button_press_event().connect(
        [this, k](GdkEventButton*) {
            if (browsing_) browsing_->pane_clicked(panes_[k].get());
            return false;
        },
        false);
    w.signal_scroll_event().connect(sigc::mem_fun(*this, &Form1::on_pane_scroll), false);
    // Text selected in a page, sent to a list from the page's menu.
    panes_[k]->on_add_to_list = [this](ListTarget list, const std::string& text) {
        const auto said =
            trade_wish_page.add_from_page(list == ListTarget::trade ? ListKind::trade : ListKind::wish, text);
        if (said) status_panel1_.set_text(status_line_.note(*said));
    };
    w.show();
    return *panes_[k];
}

void Form1::build_status_bar() {
    size_in_twips(StatusBar1, 0, 375);
    set_accessible_role(StatusBar1, AccessibleRole::status_bar);
    status_panel1_.set_xalign(0);
    status_panel1_.set_ellipsize(Pango::ELLIPSIZE_END);
    status_panel1_.get_style_context()->add_class("status-panel");
    status_panel2_.get_style_context()->add_class("status-progress");
    status_panel2_.set_valign(Gtk::ALIGN_CENTER);
    status_panel2_.set_size_request(150, -1);
    status_panel2_.set_no_show_all(true);
    StatusBar1.pack_start(status_panel1_, Gtk::PACK_EXPAND_WIDGET);
    StatusBar1.pack_end(status_panel2_, Gtk::PACK_SHRINK, 6);
    zoom_sign_.set_relief(Gtk::RELIEF_NONE);
    zoom_sign_.set_focus_on_click(false);
    zoom_sign_.get_style_context()->add_class("compact");
    zoom_sign_.get_style_context()->add_class("status-zoom");
    zoom_sign_.set_tooltip_text(name_with_key(Command::zoom_reset));
    set_accessible_name(zoom_sign_, "Zoom");
    zoom_sign_.set_no_show_all(true);
    zoom_sign_.signal_clicked().connect([this] { run(Command::zoom_reset); });
    StatusBar1.pack_end(zoom_sign_, Gtk::PACK_SHRINK, 2);
    // Program chrome the page cannot reach: made from the address alone.
    // The end of a long host (the site's own name) is the part that shows.
    site_lock_.set_pixel_size(16);
    site_text_.set_ellipsize(Pango::ELLIPSIZE_START);
    site_text_.set_max_width_chars(40);
    site_text_.get_style_context()->add_class("status-site");
    site_sign_.pack_start(site_lock_, Gtk::PACK_SHRINK);
    site_sign_.pack_start(site_text_, Gtk::PACK_SHRINK);
    site_sign_.show_all();
    site_sign_.set_no_show_all(true);
    site_sign_.hide();
    StatusBar1.pack_end(site_sign_, Gtk::PACK_SHRINK, 6);
}

void Form1::form_load() {
    tab_labels_[0].caption.set_text("Home");
    for (int page = 6; page <= 8; ++page) SSTab1.get_nth_page(page)->hide();  // switched off for good
    // The panes and the loads they start come once the window is on screen:
    // starting the web engine first would keep the window from showing for
    // several hundred milliseconds. Nothing of them is visible before that.
    signal_map_event().connect(
        [this](GdkEventAny*) {
            if (!browsing_ && !start_up_pending_) {
                start_up_pending_ = true;
                Glib::signal_idle().connect_once(sigc::mem_fun(*this, &Form1::finish_start_up));
            }
            return false;
        },
        false);
}

void Form1::finish_start_up() {
    const auto start_panes = [this] {
        create_panes();  // and sends them to their start pages
    };
    if (setup_.defer_panes && setup_.defer_panes(start_panes))
        status_panel1_.set_text("Waiting for the web sandbox to start\u2026");
    else
        start_panes();
    trade_wish_page.load_lists();
    board_memory_.load([this] {
        find_bar_.set_completions(board_memory_.texts());
        if (find_bar_.get_mapped()) board_memory_.tell_read_problems();
        reopen_board();
    });
    if (!setup_.start_notice.empty()) show_start_notice();
}

// Modal, but without a loop of its own: the program can end while it is open.
void Form1::show_start_notice() {
    start_notice_box_ = std::make_unique<Gtk::MessageDialog>(*this, setup_.start_notice, false, Gtk::MESSAGE_WARNING,
                                                             Gtk::BUTTONS_OK, true);
    start_notice_box_->set_title("Orvanta - (WOW)");
    start_notice_box_->signal_response().connect([this](int) {
        start_notice_box_->hide();
        Glib::signal_idle().connect_once([this] { start_notice_box_.reset(); });
    });
    start_notice_box_->show();
}

int Form1::current_page() const { return SSTab1.get_current_page(); }

std::string Form1::address_text() const { return const_cast<Gtk::ComboBoxText&>(Combo1).get_entry_text(); }

void Form1::set_address_text(const std::string& text) { address_entry().set_text(text); }

void Form1::set_status_text(const std::string& text) {
    if (const auto shown = status_line_.pane_said(text)) status_panel1_.set_text(*shown);
}

void Form1::show_load_progress(std::optional<double> progress) {
    if (progress) {
        status_panel2_.set_fraction(*progress);
        status_panel2_.show();
    } else {
        status_panel2_.hide();
    }
}

std::string Form1::tab_caption(int page) const {
    if (page >= 0 && page < pane_count) return tab_labels_[page].caption.get_text();
    auto& tabs = const_cast<TabControl&>(SSTab1);
    return page >= 0 && page < tabs.get_n_pages() ? tabs.get_tab_label_text(*tabs.get_nth_page(page)) : "";
}

void Form1::show_history_steps(bool back, bool forward) {
    Command1.set_sensitive(back);
    Command16.set_sensitive(forward);
}

void Form1::show_zoom(const std::optional<std::string>& sign) {
    if (sign) {
        zoom_sign_.set_label(*sign);
        set_accessible_name(zoom_sign_, "Zoom " + *sign);
        zoom_sign_.show();
    } else {
        zoom_sign_.hide();
    }
}

void Form1::show_site(const std::optional<SiteSign>& sign) {
    if (!sign) {
        site_sign_.hide();
        return;
    }
    const bool secure = sign->lock == SiteSign::Lock::closed;
    site_lock_.set_from_icon_name(secure ? "channel-secure-symbolic" : "channel-insecure-symbolic",
                                  Gtk::ICON_SIZE_MENU);
    set_accessible_name(site_lock_, secure ? "Secure connection" : "Not secure");
    site_text_.set_text(sign->text);
    site_sign_.set_tooltip_text(sign->tooltip);
    site_sign_.show();
}

// Pages 6 to 8 are switched off: the ring is pages 0 to 5.
void Form1::next_page() { SSTab1.set_current_page(page_beside(current_page(), +1)); }
void Form1::previous_page() { SSTab1.set_current_page(page_beside(current_page(), -1)); }

void Form1::show_tab_sign(int page, const TabSign& sign) {
    if (page < 0 || page >= pane_count) return;
    if (const auto held = status_line_.page_loading(page, sign.kind == TabSign::Kind::loading))
        status_panel1_.set_text(*held);
    TabLabel& tab = tab_labels_[page];
    if (sign.kind == TabSign::Kind::loading) {
        tab.spinner.show();
        tab.spinner.start();
    } else {
        tab.spinner.stop();
        tab.spinner.hide();
    }
    for (auto [image, kind] :
         {std::pair{&tab.warning, TabSign::Kind::warning}, {&tab.message, TabSign::Kind::message}}) {
        image->set_visible(sign.kind == kind);
        if (sign.kind == kind)
            image->set_tooltip_text(sign.tooltip);
        else
            image->set_has_tooltip(false);
    }
    // What the sign shows, for those who cannot see it; the tab's name stays its caption.
    SSTab1.set_tab_description(page, sign.kind == TabSign::Kind::loading ? "Loading" : sign.tooltip);
}

// Ctrl with the wheel over a pane zooms it; other wheel movement scrolls.
bool Form1::on_pane_scroll(GdkEventScroll* e) {
    if ((e->state & modifier::all) != modifier::control) return false;
    double dy = 0;
    switch (e->direction) {
        case GDK_SCROLL_UP:
            dy = -1;
            break;
        case GDK_SCROLL_DOWN:
            dy = 1;
            break;
        case GDK_SCROLL_SMOOTH:
            dy = e->delta_y;
            break;
        default:
            return false;
    }
    if (dy == 0) return false;
    for (int steps = wheel_zoom_.scrolled(dy); steps != 0; steps += steps > 0 ? -1 : 1)
        run(steps > 0 ? Command::zoom_in : Command::zoom_out);
    return true;
}

Size Form1::outer_size_twips() {
    int w = 0, h = 0;
    get_size(w, h);  // the client area with the menu bar; no title bar, frame or shadow
    h += client_side_title_bar_height(*this);
    const FrameExtents frame = reported_frame(*this);
    w += frame.left + frame.right;
    h += frame.top + frame.bottom;
    const double dpi = screen_dpi();
    return {px_to_twips(w, dpi), px_to_twips(h, dpi)};
}

// The room below the toolbar and above the status bar, from the window's
// size: known at once when the size changes, before anything is allocated.
Room Form1::room_px() {
    int w = 0, h = 0;
    get_size(w, h);  // menu bar, client area and status bar; no title bar or frame
    int min = 0, menu_h = 0, status_h = 0;
    menu_bar.get_preferred_height(min, menu_h);
    StatusBar1.get_preferred_height(min, status_h);
    return {{w - px(tab_left), h - menu_h - status_h - px(tab_top)}, tab_frame_px_, {px(pane_left), 0}};
}

void Form1::apply_layout(const ResizeResult& rule) {
    rule_ = rule;
    const ResizeResult sizes = fit_into_room(
        {{px(rule.pane.width), px(rule.pane.height)}, {px(rule.tab_control.width), px(rule.tab_control.height)}},
        room_px());
    pane_size_px_ = sizes.pane;
    for (auto& p : panes_)
        if (p) p->widget().set_size_request(sizes.pane.width, sizes.pane.height);
    SSTab1.set_size_request(sizes.tab_control.width, sizes.tab_control.height);
}

// What the tab control takes round its pages is known once it has been
// allocated; the panes are fitted inside anew when that changes.
void Form1::tab_control_allocated() {
    Gtk::Widget* page = SSTab1.get_nth_page(SSTab1.get_current_page());
    if (!page || page->get_allocated_width() <= 1 || page->get_allocated_height() <= 1) return;
    const Size frame = {SSTab1.get_allocated_width() - page->get_allocated_width(),
                        SSTab1.get_allocated_height() - page->get_allocated_height()};
    if (frame == tab_frame_px_) return;
    tab_frame_px_ = frame;
    if (refit_pending_) return;
    refit_pending_ = true;
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &Form1::refit));  // dropped with the window
}

void Form1::refit() {
    refit_pending_ = false;
    apply_layout(rule_);
}

void Form1::follow_outer_size() {
    const Size outer = outer_size_twips();
    const Size room = room_px().tab_control;
    if (outer != last_outer_ || room != last_room_) {  // a title bar that comes or goes moves only the room
        last_outer_ = outer;
        last_room_ = room;
        apply_layout(resize_for_outer_size(outer));
    }
}

// Shown for the first time: a window that maps at the size it was made with
// gets no configure event.
bool Form1::on_map_event(GdkEventAny* event) {
    follow_outer_size();
    return Gtk::Window::on_map_event(event);
}

bool Form1::on_configure_event(GdkEventConfigure* event) {
    const bool handled = Gtk::Window::on_configure_event(event);
    follow_outer_size();
    return handled;
}

// The frame comes after the window maps, and changes when the window manager
// decorates the window anew, while the client area stays as it was.
bool Form1::on_property_notify_event(GdkEventProperty* event) {
    if (is_frame_change(*event)) follow_outer_size();
    return Gtk::Window::on_property_notify_event(event);
}

bool Form1::on_key_press_event(GdkEventKey* e) {
    // In the find bar's text its own keys come first: Esc there closes the
    // bar instead of stopping the page; so do the price board's in the board.
    const Gtk::Widget* focus = get_focus();
    KeyScope scope = KeyScope::window;
    if (focus == &find_bar_.text())
        scope = KeyScope::find_bar;
    else if (focus && focus->is_ancestor(price_board_))
        scope = KeyScope::price_board;
    if (scope != KeyScope::window)
        if (const auto match = command_for_key(e->keyval, e->state, scope)) {
            // In "Amount wanted" Ctrl+C copies what is selected there.
            const bool in_entry = focus == &price_board_.amount_wanted() && match->command == Command::copy_board;
            if (!in_entry) {
                run(match->command);
                return true;
            }
        }
    // The window's shortcuts come before the focus widget's own keys.
    if (const auto match = command_for_key(e->keyval, e->state, KeyScope::window)) {
        if (taken_here(match->shortcut, browsing_.get())) {
            run(match->command);
            return true;
        }
    }
    return Gtk::Window::on_key_press_event(e);
}

// The panes exist once the window has mapped; before that, pane commands do nothing.
void Form1::run(Command command) { run_command(command, *this, browsing_.get()); }

void Form1::focus_address() {
    address_entry().grab_focus();
    address_entry().select_region(0, -1);
}

// Closing asks first while a list holds changes not saved, and stays open
// on Cancel or a save not made.
void Form1::on_closer_activate() {
    if (!ready_to_close()) return;
    if (setup_.quit) setup_.quit();
}

bool Form1::on_delete_event(GdkEventAny* event) {
    if (!ready_to_close()) return true;  // kept open
    return Gtk::Window::on_delete_event(event);
}

bool Form1::ready_to_close() {
    if (!trade_wish_page.ready_to_close()) return false;
    // Kept only when the user closes: a program ended from outside writes
    // nothing. The board opens again for the same text at the next start.
    board_memory_.closing(price_board_.get_visible() ? std::optional(price_board_.text()) : std::nullopt);
    // What the watched prices window shows open at the close has been seen.
    if (watch_window_) watch_window_->hide();
    return true;
}

// A slot of this window: it is dropped with the window, never run after it.
void Form1::drop_closed_windows() {
    if (help_window_ && !help_window_->get_visible()) help_window_.reset();
    if (about_box_ && !about_box_->get_visible()) about_box_.reset();
}

void Form1::on_helpp_activate() {
    // Closed but not yet destroyed (the idle below has not run): start afresh.
    if (help_window_ && !help_window_->get_visible()) help_window_.reset();
    if (!help_window_) {
        help_window_ = std::make_unique<Form2>(setup_.app_path, setup_.make_help_pane());
        // Closed by the user: destroyed, to be created afresh next time.
        help_window_->signal_hide().connect(
            [this] { Glib::signal_idle().connect_once(sigc::mem_fun(*this, &Form1::drop_closed_windows)); });
        setup_.add_toplevel(*help_window_);
    }
    help_window_->present();
}

void Form1::on_about_activate() {
    if (about_box_ && !about_box_->get_visible()) about_box_.reset();
    if (!about_box_) {
        about_box_ = std::make_unique<frmAbout>(*this);
        about_box_->signal_hide().connect(
            [this] { Glib::signal_idle().connect_once(sigc::mem_fun(*this, &Form1::drop_closed_windows)); });
        setup_.add_toplevel(*about_box_);
    }
    about_box_->present();
}

}  // namespace orvanta
