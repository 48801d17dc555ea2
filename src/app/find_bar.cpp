#include "app/find_bar.hpp"

#include <gtkmm/window.h>

#include <algorithm>

#include "app/commands.hpp"
#include "browse/board_surface.hpp"
#include "ui/accessible.hpp"

namespace orvanta {

FindBar::FindBar() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 3) {
    get_style_context()->add_class("find-bar");
    set_halign(Gtk::ALIGN_START);
    set_valign(Gtk::ALIGN_END);

    text_.set_width_chars(24);
    text_.set_placeholder_text("Find in page");
    text_.get_style_context()->add_class("compact");
    set_accessible_name(text_, command_row(Command::find).name);
    pack_start(first_row_, Gtk::PACK_SHRINK);
    pack_start(shops_row_, Gtk::PACK_SHRINK);
    shops_row_.set_no_show_all(true);
    first_row_.pack_start(text_, Gtk::PACK_SHRINK);

    // Wide enough for "999 of 999" so the buttons do not move while stepping.
    result_.set_width_chars(12);
    result_.set_xalign(0);
    result_.get_style_context()->add_class("find-result");
    first_row_.pack_start(result_, Gtk::PACK_SHRINK);

    struct Picture {
        Gtk::Button& button;
        Command command;
        const char* icon;
    };
    const std::array<Picture, 3> buttons = {{{previous_, Command::find_previous, "go-up-symbolic"},
                                             {next_, Command::find_next, "go-down-symbolic"},
                                             {close_, Command::find_close, "window-close-symbolic"}}};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const CommandRow& row = command_row(buttons[i].command);
        pictures_[i].set_from_icon_name(buttons[i].icon, Gtk::ICON_SIZE_MENU);
        buttons[i].button.set_image(pictures_[i]);
        buttons[i].button.set_always_show_image(true);
        buttons[i].button.set_relief(Gtk::RELIEF_NONE);
        buttons[i].button.set_tooltip_text(name_with_key(buttons[i].command));
        buttons[i].button.get_style_context()->add_class("compact");
        set_accessible_name(buttons[i].button, row.name);
        if (buttons[i].command == Command::find_close) {
            all_shops_.set_tooltip_text(name_with_key(Command::find_in_shops));
            all_shops_.get_style_context()->add_class("compact");
            // Clicked, they leave the cursor in the text: Enter steps on from there.
            all_shops_.set_focus_on_click(false);
            first_row_.pack_start(all_shops_, Gtk::PACK_SHRINK);
            for (Gtk::Button& shop : shops_) {
                shop.get_style_context()->add_class("compact");
                shop.get_style_context()->add_class("shop-count");
                shop.set_focus_on_click(false);
                shops_row_.pack_start(shop, Gtk::PACK_SHRINK);
            }
            compare_.get_style_context()->add_class("compact");
            compare_.set_tooltip_text(name_with_key(Command::compare_prices));
            compare_.set_focus_on_click(false);
            shops_row_.pack_start(compare_, Gtk::PACK_SHRINK, 8);
        }
        first_row_.pack_start(buttons[i].button, Gtk::PACK_SHRINK);
    }
    show_all_children();
    shops_row_.show_all_children();
    set_no_show_all(true);
    all_shops_.signal_toggled().connect([this] {
        if (!showing_shops_ && on_all_shops) on_all_shops(all_shops_.get_active());
    });
    compare_.signal_toggled().connect([this] {
        if (!showing_board_ && on_compare_prices) on_compare_prices();
    });
    completion_texts_ = Gtk::ListStore::create(completion_columns_);
    completion_ = Gtk::EntryCompletion::create();
    completion_->set_model(completion_texts_);
    completion_->set_text_column(completion_columns_.text);
    completion_->set_minimum_key_length(1);
    completion_->set_popup_single_match(true);
    text_.set_completion(completion_);
}

void FindBar::set_completions(const std::vector<std::string>& texts) {
    completion_texts_->clear();
    for (const std::string& t : texts) (*completion_texts_->append())[completion_columns_.text] = t;
}

void FindBar::carry(Gtk::Widget& board) { board_ = &board; }

void FindBar::show_board_open(bool open) {
    showing_board_ = true;
    compare_.set_active(open);
    showing_board_ = false;
    // On a page without a pane it can close the board, not open it.
    const int page = tabs_ ? tabs_->get_current_page() : -1;
    compare_.set_sensitive(open || page < 0 || page >= static_cast<int>(pages_.size()) || pages_[page].pane);
}

Gtk::Container* FindBar::board_parent() const {
    return board_ ? const_cast<Gtk::Widget*>(board_)->get_parent() : nullptr;
}

Gtk::Widget* FindBar::focus_in_board() const {
    auto* window = board_ ? dynamic_cast<Gtk::Window*>(const_cast<Gtk::Widget*>(board_)->get_toplevel()) : nullptr;
    Gtk::Widget* focus = window ? window->get_focus() : nullptr;
    return focus && (focus == board_ || focus->is_ancestor(*board_)) ? focus : nullptr;
}

void FindBar::move_board_to(int page) {
    Gtk::Overlay& overlay = *pages_[page].overlay;
    // Only over a pane: a page without one (Trade/Wish) keeps its lists in
    // reach, and the board comes back with the next page that has one.
    Gtk::Container* place = pages_[page].pane ? &overlay : nullptr;
    if (!board_ || board_parent() == place) return;
    // The keyboard stays where it was: the control of the board that had it
    // (before a tab switch took it) gets it back.
    Gtk::Widget* focus = board_focus_at_switch_ ? board_focus_at_switch_ : focus_in_board();
    if (auto* old = board_parent()) old->remove(*board_);
    if (!place) {
        if (focus) text_.grab_focus();
        return;
    }
    overlay.add_overlay(*board_);
    if (focus) focus->grab_focus();
}

void FindBar::lie_over(Gtk::Notebook& tabs, Gtk::Widget& clip) {
    tabs_ = &tabs;
    clip_ = &clip;
}

void FindBar::add_page(int page, Gtk::Overlay& overlay, std::function<Gtk::Widget*()> pane) {
    pages_.at(page) = {&overlay, std::move(pane)};
    overlay.signal_get_child_position().connect(
        [this, page](Gtk::Widget* child, Gdk::Rectangle& where) { return place(page, *child, where); }, false);
    // The toolkit looks for a tooltip in the overlay's page under the bar
    // before the bar itself, so the bar's own buttons would show none: the
    // page's answer comes first, then the overlay gives the bar's.
    overlay.set_has_tooltip(true);
    overlay.signal_query_tooltip().connect(
        [this, &overlay](int x, int y, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
            return !keyboard && tooltip_at(overlay, x, y, tooltip);
        });
}

bool FindBar::tooltip_at(Gtk::Widget& overlay, int x, int y, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
    if (!get_visible() || get_parent() != &overlay) return false;
    std::vector<Gtk::Widget*> controls = {&previous_, &next_, &close_, &all_shops_, &compare_};
    for (Gtk::Button& shop : shops_) controls.push_back(&shop);
    for (Gtk::Widget* control : controls) {
        int cx = 0, cy = 0;
        if (!control->get_is_drawable() || !control->get_has_tooltip() ||
            !overlay.translate_coordinates(*control, x, y, cx, cy))
            continue;
        if (cx < 0 || cy < 0 || cx >= control->get_allocated_width() || cy >= control->get_allocated_height()) continue;
        int left = 0, top = 0;
        control->translate_coordinates(overlay, 0, 0, left, top);
        // Asked afresh once the pointer leaves the control.
        tooltip->set_tip_area(
            Gdk::Rectangle(left, top, control->get_allocated_width(), control->get_allocated_height()));
        tooltip->set_text(control->get_tooltip_text());
        return true;
    }
    return false;
}

// The tab control moves the focus out of the old page, bar and all: a bar
// that goes along with the switch takes the cursor where it was, and takes
// none when it did not have it.
void FindBar::switch_starting() {
    switching_pages_ = true;
    if (get_visible() && text_.has_focus()) typing_at_switch_ = text_.get_position();
    board_focus_at_switch_ = focus_in_board();
}

void FindBar::switch_done() {
    typing_at_switch_.reset();
    board_focus_at_switch_ = nullptr;
    switching_pages_ = false;
}

void FindBar::show_find_bar() {
    const int page = tabs_ ? tabs_->get_current_page() : -1;
    if (page < 0 || page >= static_cast<int>(pages_.size()) || !pages_[page].overlay) return;
    Gtk::Overlay& overlay = *pages_[page].overlay;
    // Moved along with a tab switch while the user types or steps: the
    // cursor stays where it was instead of selecting the text.
    const bool moved_while_typing = typing_at_switch_.has_value() || (get_parent() != &overlay && text_.has_focus());
    const int cursor = typing_at_switch_.value_or(text_.get_position());
    if (get_parent() != &overlay) {
        if (auto* old = get_parent()) old->remove(*this);
        overlay.add_overlay(*this);
    }
    move_board_to(page);
    show_board_open(board_ && board_->get_visible());
    show();
    // A tab chosen by hand keeps the keys, as does the board that had them where it still shows.
    if (switching_pages_ && (!moved_while_typing || (board_focus_at_switch_ && pages_[page].pane))) return;
    text_.grab_focus();
    if (moved_while_typing)
        text_.set_position(cursor);
    else
        text_.select_region(0, -1);
}

void FindBar::hide_find_bar(bool focus_page) {
    const int page = tabs_ ? tabs_->get_current_page() : -1;
    if (focus_page && page >= 0 && page < static_cast<int>(pages_.size()) && pages_[page].overlay &&
        get_parent() == pages_[page].overlay && pages_[page].pane)
        if (Gtk::Widget* pane = pages_[page].pane()) pane->grab_focus();
    hide();
}

void FindBar::select_page(int page) {
    if (tabs_) tabs_->set_current_page(page);
}

// The bar lies over the bottom of the pane, at its left edge. The window can
// cut the pane off at the bottom (the sizes follow the outer size, frame
// included): the bar then sits on the bottom edge that shows. On a page
// without a pane (Trade/Wish) it lies over the headings at its top, where it
// hides none of the lists' boxes and buttons along the bottom.
//
// The board lies above the bar over half the pane that shows, the pane's
// width; it never covers the bar, and the pages under both keep their
// places. A page without a pane does not hold it.
bool FindBar::place(int page, Gtk::Widget& child, Gdk::Rectangle& where) {
    if (&child != this && &child != board_) return false;
    Gtk::Overlay& overlay = *pages_[page].overlay;
    int min_w = 0, nat_w = 0, min_h = 0, nat_h = 0;
    get_preferred_width(min_w, nat_w);
    get_preferred_height(min_h, nat_h);
    const bool board = &child == board_;
    if (!pages_[page].pane) {
        if (board) return false;  // never placed there
        where = Gdk::Rectangle(0, 0, std::max(min_w, std::min(nat_w, overlay.get_allocated_width())), nat_h);
        return true;
    }
    Gtk::Widget* pane = pages_[page].pane();
    if (!pane) return false;
    int x = 0, y = 0, page_x = 0, page_y = 0;
    if (!pane->translate_coordinates(overlay, 0, 0, x, y)) return false;
    int bottom = y + pane->get_allocated_height();
    if (clip_ && overlay.translate_coordinates(*clip_, 0, 0, page_x, page_y))
        bottom = std::min(bottom, clip_->get_allocated_height() - page_y);
    const int bar_top = std::max(0, bottom - nat_h);
    if (board) {
        const int top = std::max(y, bar_top - static_cast<int>(std::max(0, bottom - y) * (1 - board_free_top)));
        where = Gdk::Rectangle(x, top, pane->get_allocated_width(), bar_top - top);
        return true;
    }
    const int width = std::max(min_w, std::min(nat_w, pane->get_allocated_width()));
    where = Gdk::Rectangle(x, bar_top, width, nat_h);
    return true;
}

// The toggle shows the mode open; setting it here is no click of the user's.
void FindBar::show_shop_buttons(const std::vector<ShopButton>& buttons) {
    showing_shops_ = true;
    all_shops_.set_active(true);
    showing_shops_ = false;
    for (std::size_t s = 0; s < shops_.size() && s < buttons.size(); ++s) {
        if (shops_[s].get_label() != buttons[s].text) {
            shops_[s].set_label(buttons[s].text);
            set_accessible_name(shops_[s], buttons[s].text);
        }
        // A screen reader reads the tooltip as the button's description.
        if (shops_[s].get_tooltip_text() != buttons[s].tooltip) shops_[s].set_tooltip_text(buttons[s].tooltip);
    }
    shops_row_.show();
}

void FindBar::hide_shop_buttons() {
    showing_shops_ = true;
    all_shops_.set_active(false);
    showing_shops_ = false;
    shops_row_.hide();
}

void FindBar::show_result(const Glib::ustring& text, bool not_found) {
    result_.set_text(text);
    // The class stays on the entry from one result to the next, so a result that was found has to
    // take it off.
    if (not_found)
        text_.get_style_context()->add_class("not-found");
    else
        text_.get_style_context()->remove_class("not-found");
}

// Sets the labels without showing the row, so it can run while the toggle is off.
void FindBar::name_shops(const std::array<std::string, 4>& captions) {
    for (std::size_t s = 0; s < shops_.size(); ++s) {
        shops_[s].set_label(captions[s]);
        set_accessible_name(shops_[s], captions[s]);
    }
}

}  // namespace orvanta
