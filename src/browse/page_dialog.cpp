#include "browse/page_dialog.hpp"

#include <utility>

namespace orvanta {

PageDialog::PageDialog() {
    get_style_context()->add_class("page-dialog-backdrop");
    card_.get_style_context()->add_class("page-dialog");
    card_.set_halign(Gtk::ALIGN_CENTER);
    card_.set_valign(Gtk::ALIGN_CENTER);
    title_.get_style_context()->add_class("page-dialog-title");
    for (Gtk::Label* l : {&title_, &message_}) {
        l->set_line_wrap(true);
        l->set_max_width_chars(60);
        l->set_xalign(0);
    }
    // A page's text, never markup of ours; long texts are cut, not the pane.
    message_.set_lines(12);
    message_.set_ellipsize(Pango::ELLIPSIZE_END);
    buttons_.set_layout(Gtk::BUTTONBOX_END);
    buttons_.set_spacing(6);
    buttons_.pack_start(cancel_);
    buttons_.pack_start(ok_);
    card_.pack_start(title_, Gtk::PACK_SHRINK);
    card_.pack_start(message_, Gtk::PACK_SHRINK);
    card_.pack_start(entry_, Gtk::PACK_SHRINK);
    card_.pack_start(buttons_, Gtk::PACK_SHRINK);
    card_.show_all();
    // The card is in the pane only while a dialog is open: hidden controls
    // would still be listed to screen readers, five panes' worth of them.
    set_no_show_all(true);
    hide();

    ok_.signal_clicked().connect([this] { finish(true); });
    cancel_.signal_clicked().connect([this] { finish(false); });
    entry_.signal_activate().connect([this] { finish(true); });
}

// The pane may sit with a margin on its page: the margin is dimmed with it,
// so that no strip of the window beside the pane looks untouched.
void PageDialog::dim_around() {
    Gtk::Widget* frame = get_parent();
    Gtk::Widget* around = frame ? frame->get_parent() : nullptr;
    if (!around || dynamic_cast<Gtk::Window*>(around)) return;
    if (around != dimmed_) {
        dim_draw_.disconnect();
        dimmed_ = around;
        dim_draw_ = around->signal_draw().connect(
            [this](const Cairo::RefPtr<Cairo::Context>& cr) {
                if (is_open()) {
                    cr->set_source_rgba(0, 0, 0, 0.4);  // as the backdrop over the pane
                    cr->paint();
                }
                return false;
            },
            false);
    }
    around->queue_draw();
}

bool PageDialog::on_window_key(GdkEventKey* e) {
    // Before the window's own shortcuts: Esc in the dialog is its Cancel, not the window's Stop.
    if (e->keyval != GDK_KEY_Escape) return false;
    auto* top = dynamic_cast<Gtk::Window*>(get_toplevel());
    const Gtk::Widget* focus = top ? top->get_focus() : nullptr;
    if (!focus || !(focus == this || focus->is_ancestor(*this))) return false;
    finish(false);
    return true;
}

void PageDialog::open(Kind kind, const std::string& origin, const std::string& message, const std::string& default_text,
                      Answer answer) {
    if (answer_) close();
    answer_ = std::move(answer);
    title_.set_text(origin.empty() ? "The page says" : origin + " says");
    message_.set_text(message);
    entry_.set_text(default_text);
    entry_.set_visible(kind == Kind::prompt);
    cancel_.set_visible(kind != Kind::alert);
    ok_.set_label(kind == Kind::alert ? "_Close" : kind == Kind::leave_page ? "_Leave" : "_OK");
    cancel_.set_label(kind == Kind::leave_page ? "_Stay" : "_Cancel");
    ok_.set_use_underline(true);
    cancel_.set_use_underline(true);
    if (!get_child()) add(card_);
    show();
    dim_around();
    // Take the keys only where the user was already working in this pane.
    if (auto* top = dynamic_cast<Gtk::Window*>(get_toplevel())) {
        window_keys_ =
            top->signal_key_press_event().connect([this](GdkEventKey* e) { return on_window_key(e); }, false);
        const Gtk::Widget* focus = top->get_focus();
        if (focus && get_parent() && focus->is_ancestor(*get_parent())) {
            if (kind == Kind::prompt)
                entry_.grab_focus();
            else
                ok_.grab_focus();
        }
    }
}

void PageDialog::close(bool confirmed) {
    if (answer_) finish(confirmed);
}

void PageDialog::finish(bool confirmed) {
    // Keys go back to the page when the dialog had them.
    auto* top = dynamic_cast<Gtk::Window*>(get_toplevel());
    const Gtk::Widget* focus = top ? top->get_focus() : nullptr;
    const bool had_focus = focus && (focus == this || focus->is_ancestor(*this));
    window_keys_.disconnect();
    hide();
    if (get_child()) remove();
    if (dimmed_) dimmed_->queue_draw();
    if (had_focus && get_parent()) get_parent()->grab_focus();
    if (auto answer = std::exchange(answer_, nullptr)) answer(confirmed, entry_.get_text());
}

}  // namespace orvanta
