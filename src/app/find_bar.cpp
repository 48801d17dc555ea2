/*
 * Builds the find bar as two rows, the text, result and buttons above and the shops' buttons
 * below, and later changes only what they show. No signal is connected here: the window does that
 * through the accessors. Switching the toggle in show_shops or hide_shops emits its toggled signal
 * too, so the window raises a flag around those calls to tell them from a click.
 */
#include "app/find_bar.hpp"

#include "app/commands.hpp"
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
    // Keeps the row out of show_all_children, so it stays hidden until show_shops; its buttons are
    // therefore shown separately at the end of the constructor.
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
    // This is the packing order, and the index also picks the image in pictures_, so a fourth
    // button needs a fourth image there.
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
        // The toggle goes in just before close, which gives text, result, previous, next, toggle,
        // close.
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
        }
        first_row_.pack_start(buttons[i].button, Gtk::PACK_SHRINK);
    }
    show_all_children();
    shops_row_.show_all_children();
}

void FindBar::show_shops(const std::vector<std::string>& texts) {
    all_shops_.set_active(true);
    // With fewer than four texts the remaining buttons keep their old labels; extra texts are
    // ignored.
    for (std::size_t s = 0; s < shops_.size() && s < texts.size(); ++s) {
        if (shops_[s].get_label() != texts[s]) {
            shops_[s].set_label(texts[s]);
            set_accessible_name(shops_[s], texts[s]);
        }
    }
    shops_row_.show();
}

void FindBar::hide_shops() {
    all_shops_.set_active(false);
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

}  // namespace orvanta

namespace orvanta {

// Sets the labels without showing the row, so it can run while the toggle is off.
void FindBar::name_shops(const std::array<std::string, 4>& captions) {
    for (std::size_t s = 0; s < shops_.size(); ++s) {
        shops_[s].set_label(captions[s]);
        set_accessible_name(shops_[s], captions[s]);
    }
}

}  // namespace orvanta
