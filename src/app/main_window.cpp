#include "app/main_window.hpp"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>

#include <algorithm>
#include <utility>

#include "ui/artwork.hpp"
#include "ui/ui_style.hpp"
#include "help_about/about_box.hpp"
#include "help_about/help_window.hpp"

namespace orvanta {

namespace {
constexpr int client_width = 13425;   // twips
constexpr int client_height = 9585;
// Where no window manager reports a frame (Xvfb), count a plain one:
// 4 px borders and a 23 px title bar.
constexpr int fallback_frame_dx = 8;
constexpr int fallback_frame_dy = 31;
constexpr int tab_left = 120, tab_top = 480;
constexpr int pane_left = 120;   // on the tab control; the pane starts below the tab strip

const std::array<const char*, page_count> tab_captions = {"", "SwagVault", "EGRICH", "MySuperSales", "BroGame",
                                                         "Trade/Wish", "Price Check", "My Collection", "Trade/Wish"};
}  // namespace

Form1::Form1(MainWindowSetup setup) : setup_(std::move(setup)), trade_wish_page(setup_.app_path) {
    set_title("Orvanta - (WOW)");
    set_icon(program_icon());
    set_resizable(true);

    build_menu();
    build_toolbar();
    build_tabs();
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

    form_load();
}

Form1::~Form1() = default;

void Form1::build_menu() {
    file.set_submenu(file_menu);
    file_menu.append(print);
    file_menu.append(closer);
    help.set_submenu(help_menu);
    help_menu.append(helpp);
    menu_bar.append(file);
    menu_bar.append(help);
    menu_bar.append(about);

    print.signal_activate().connect([this] { if (browsing_) browsing_->print_page(); });
    closer.signal_activate().connect([this] { on_closer_activate(); });
    helpp.signal_activate().connect([this] { on_helpp_activate(); });
    about.signal_activate().connect([this] { on_about_activate(); });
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
        const char* icon;
        const char* tooltip;
        int left;
    };
    const std::array<PictureButton, 5> buttons = {{{Command1, "go-previous", "Back", 0},
                                                    {Command16, "go-next", "Forward", 600},
                                                    {Command17, "process-stop", "Stop", 1200},
                                                    {Command18, "view-refresh", "Refresh", 1800},
                                                    {Command19, "document-print", "Print", 2400}}};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto& b = buttons[i];
        pictures_[i].set_from_icon_name(b.icon, Gtk::ICON_SIZE_LARGE_TOOLBAR);  // 24 x 24
        pictures_[i].set_pixel_size(24);
        b.button.set_image(pictures_[i]);
        b.button.set_always_show_image(true);
        b.button.set_tooltip_text(b.tooltip);
        b.button.set_relief(Gtk::RELIEF_NORMAL);
        size_in_twips(b.button, 615, 375);
        b.button.get_style_context()->add_class("picture");
        client_.put(b.button, px(b.left), 0);
    }
    Command1.signal_clicked().connect([this] { if (browsing_) browsing_->go_back(); });
    Command16.signal_clicked().connect([this] { if (browsing_) browsing_->go_forward(); });
    Command17.signal_clicked().connect([this] { if (browsing_) browsing_->stop(); });
    Command18.signal_clicked().connect([this] { if (browsing_) browsing_->refresh(); });
    Command19.signal_clicked().connect([this] { if (browsing_) browsing_->print_page(); });

    size_in_twips(Combo1, 5175, 315);
    Combo1.get_entry()->get_style_context()->add_class("compact");
    client_.put(Combo1, px(3000), px(50));
    // Enter navigates whatever modifiers are held; the key still reaches the box.
    address_entry().signal_key_press_event().connect(
        [this](GdkEventKey* e) {
            const bool enter =
                e->keyval == GDK_KEY_Return || e->keyval == GDK_KEY_KP_Enter || e->keyval == GDK_KEY_ISO_Enter;
            if (enter && browsing_) browsing_->address_key_down(enter_key_code);
            return false;
        },
        false);

    // The 43 x 40 picture is centred on a smaller button: show the part that fits.
    const auto go = go_picture();
    const int go_w = std::min(go->get_width(), px(500)), go_h = std::min(go->get_height(), px(315));
    pictures_[5].set(Gdk::Pixbuf::create_subpixbuf(go, (go->get_width() - go_w) / 2, (go->get_height() - go_h) / 2,
                                                   go_w, go_h));
    Command22.set_image(pictures_[5]);
    Command22.set_always_show_image(true);
    Command22.set_tooltip_text("Go to Web Address");
    Command22.get_style_context()->add_class("go-button");
    Command22.get_style_context()->add_class("picture");
    size_in_twips(Command22, 500, 315);
    client_.put(Command22, px(8160), px(50));
    Command22.signal_clicked().connect([this] { if (browsing_) browsing_->go_to_address(); });

    Command21.get_style_context()->add_class("us-prices");
    size_in_twips(Command21, 1215, 375);
    client_.put(Command21, px(8760), 0);
    Command21.signal_clicked().connect([this] { if (browsing_) browsing_->show_us_prices(); });
    size_in_twips(Command5, 1335, 375);
    client_.put(Command5, px(10080), 0);
    Command5.signal_clicked().connect([this] { if (browsing_) browsing_->show_eu_prices(); });
}

void Form1::build_tabs() {
    SSTab1.get_style_context()->add_class("seller-tabs");
    SSTab1.set_scrollable(false);
    for (int k = 0; k < pane_count; ++k) SSTab1.append_page(pane_pages_[k], tab_captions[k]);
    SSTab1.append_page(trade_wish_page, tab_captions[5]);
    for (int i = 0; i < 3; ++i) {
        unused_pages_[i].set_no_show_all(true);
        SSTab1.append_page(unused_pages_[i], tab_captions[6 + i]);
    }
    size_in_twips(SSTab1, 12975, 8775);
    client_.put(SSTab1, px(tab_left), px(tab_top));

    client_.set_focus_chain(std::vector<Gtk::Widget*>{&Command1, &Command16, &Command17, &Command18, &Command19,
                                                      &Combo1, &Command22, &Command21, &SSTab1, &Command5});
}

void Form1::create_panes() {
    std::array<BrowserPane*, pane_count> panes{};
    for (int k = 0; k < pane_count; ++k) {
        panes_[k] = setup_.make_pane(k);
        panes[k] = panes_[k].get();
        Gtk::Widget& w = panes_[k]->widget();
        w.set_size_request(px(pane_size_.width), px(pane_size_.height));
        pane_pages_[k].put(w, px(pane_left), 0);
        w.show();
    }
    browsing_ = std::make_unique<Browsing>(static_cast<WindowSurface&>(*this), panes, setup_.catalogue);
}

void Form1::build_status_bar() {
    size_in_twips(StatusBar1, 0, 375);
    status_panel1_.set_xalign(0);
    status_panel1_.set_ellipsize(Pango::ELLIPSIZE_END);
    status_panel1_.get_style_context()->add_class("status-panel");
    status_panel2_.get_style_context()->add_class("status-progress");
    status_panel2_.set_valign(Gtk::ALIGN_CENTER);
    status_panel2_.set_size_request(150, -1);
    status_panel2_.set_no_show_all(true);
    StatusBar1.pack_start(status_panel1_, Gtk::PACK_EXPAND_WIDGET);
    StatusBar1.pack_end(status_panel2_, Gtk::PACK_SHRINK, 6);
}

void Form1::form_load() {
    SSTab1.set_tab_label_text(*SSTab1.get_nth_page(0), "Home");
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
    create_panes();
    browsing_->navigate_to_start_pages();
    trade_wish_page.load_lists();
}

int Form1::current_page() const { return SSTab1.get_current_page(); }

std::string Form1::address_text() const { return const_cast<Gtk::ComboBoxText&>(Combo1).get_entry_text(); }

void Form1::set_address_text(const std::string& text) { address_entry().set_text(text); }

void Form1::set_status_text(const std::string& text) { status_panel1_.set_text(text); }

void Form1::show_load_progress(const BrowserPane* pane) {
    if (pane && pane->is_loading()) {
        status_panel2_.set_fraction(std::clamp(pane->load_fraction(), 0.0, 1.0));
        status_panel2_.show();
    } else {
        status_panel2_.hide();
    }
}

Size Form1::outer_size_twips() {
    int w = 0, h = 0;
    get_size(w, h);  // includes the menu bar
    int dx = 0, dy = 0;
    if (auto gw = get_window()) {
        Gdk::Rectangle frame;
        gw->get_frame_extents(frame);
        dx = std::max(0, frame.get_width() - w);
        dy = std::max(0, frame.get_height() - h);
    }
    if (dx == 0 && dy == 0) {
        dx = fallback_frame_dx;
        dy = fallback_frame_dy;
    }
    const double dpi = screen_dpi();
    return {px_to_twips(w + dx, dpi), px_to_twips(h + dy, dpi)};
}

void Form1::apply_layout(const ResizeResult& sizes) {
    pane_size_ = sizes.pane;
    for (auto& p : panes_)
        if (p) p->widget().set_size_request(px(sizes.pane.width), px(sizes.pane.height));
    SSTab1.set_size_request(px(sizes.tab_control.width), px(sizes.tab_control.height));
}

bool Form1::on_configure_event(GdkEventConfigure* event) {
    const bool handled = Gtk::Window::on_configure_event(event);
    const Size outer = outer_size_twips();
    if (outer != last_outer_) {
        last_outer_ = outer;
        apply_layout(resize_for_outer_size(outer));
    }
    return handled;
}

bool Form1::on_key_press_event(GdkEventKey* e) {
    if (!browsing_) return Gtk::Window::on_key_press_event(e);
    const auto mods = e->state & gtk_accelerator_get_default_mod_mask();
    const bool alt = mods == GDK_MOD1_MASK, ctrl = mods == GDK_CONTROL_MASK, none = mods == 0;
    switch (e->keyval) {
        case GDK_KEY_Left:
            if (alt) return browsing_->go_back(), true;
            break;
        case GDK_KEY_Right:
            if (alt) return browsing_->go_forward(), true;
            break;
        case GDK_KEY_Escape:
            // Escape keeps its ordinary meaning where no pane is shown.
            if (none && browsing_->pane_of_current_page()) return browsing_->stop(), true;
            break;
        case GDK_KEY_F5:
            if (none) return browsing_->refresh(), true;
            break;
        case GDK_KEY_r:
        case GDK_KEY_R:
            if (ctrl) return browsing_->refresh(), true;
            break;
        case GDK_KEY_p:
        case GDK_KEY_P:
            if (ctrl) return browsing_->print_page(), true;
            break;
        case GDK_KEY_l:
        case GDK_KEY_L:
            if (ctrl) {
                address_entry().grab_focus();
                address_entry().select_region(0, -1);
                return true;
            }
            break;
        default:
            break;
    }
    return Gtk::Window::on_key_press_event(e);
}

void Form1::on_closer_activate() {
    if (setup_.quit) setup_.quit();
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
        about_box_ = std::make_unique<frmAbout>();
        about_box_->signal_hide().connect(
            [this] { Glib::signal_idle().connect_once(sigc::mem_fun(*this, &Form1::drop_closed_windows)); });
        setup_.add_toplevel(*about_box_);
    }
    about_box_->present();
}

}  // namespace orvanta
