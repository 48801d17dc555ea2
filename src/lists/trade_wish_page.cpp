#include "lists/trade_wish_page.hpp"

#include <glibmm/main.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>

#include <utility>
#include <vector>

#include "lists/entry_text.hpp"
#include "lists/gtk_line_printer.hpp"
#include "lists/list_order.hpp"
#include "text/grouped_digits.hpp"
#include "ui/accessible.hpp"
#include "ui/ui_style.hpp"

namespace orvanta {

namespace {
// Places on this page are given from the tab control's top left; the tab
// strip takes its top 480 twips.
constexpr int tab_strip = 480;

// For screen readers the heading names its list, entry box and buttons:
// "ADD, ITEMS to Trade" and "ADD, My Wish List" can be told apart.
void name_by_heading(Gtk::Label& heading, Gtk::Widget& list, Gtk::Widget& entry_box,
                     std::initializer_list<Gtk::Button*> buttons) {
    // Read from the label, so a heading with another text renames its widgets too, provided it is
    // set before this runs.
    const std::string name = heading.get_text();
    set_accessible_name(list, name);
    set_accessible_name(entry_box, name + ", new entry");
    for (Gtk::Button* b : buttons) set_accessible_name(*b, std::string(b->get_label()) + ", " + name);
    set_labelled_by(heading, {&list, &entry_box});
    for (Gtk::Button* b : buttons) set_labelled_by(heading, {b});
}
}  // namespace

TradeWishPage::TradeWishPage(std::filesystem::path app_path)
    : app_path_(std::move(app_path)),
      trade_{SortedListBox(List1),
             Text11,
             Command25,
             Command26,
             KeptFile(app_path_ / trade_list_file_name),
             ListKind::trade,
             trade_print_heading,
             "trade list",
             trade_list_heading},
      wish_{SortedListBox(List2),
            Text12,
            Command28,
            Command27,
            KeptFile(app_path_ / wish_list_file_name),
            ListKind::wish,
            wish_print_heading,
            "wish list",
            wish_list_heading},
      show_message_([this](const std::string& text) { show_message_box(text); }),
      ask_([this](const std::string& text) { return show_question_box(text); }),
      ask_close_([this](const std::string& question) { return show_close_box(question); }),
      printer_(std::make_unique<GtkLinePrinter>()) {
    const auto place = [this](Gtk::Widget& w, int left, int top, int width, int height) {
        size_in_twips(w, width, height);
        put(w, px(left), px(top - tab_strip));
    };
    for (Gtk::Label* l : {&Label7, &Label10}) {
        l->get_style_context()->add_class("list-heading");
        l->set_xalign(0);
        l->set_yalign(0);
    }
    place(Label7, 1200, 600, 3495, 495);
    place(Label10, 7920, 600, 3255, 495);

    for (auto [list, scroll] : {std::pair{&List1, &list1_scroll_}, std::pair{&List2, &list2_scroll_}}) {
        list->set_headers_visible(false);
        list->get_style_context()->add_class("list-box");
        scroll->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
        scroll->set_shadow_type(Gtk::SHADOW_IN);
        scroll->add(*list);
    }
    place(list1_scroll_, 240, 1200, 5535, 6495);
    place(list2_scroll_, 6480, 1200, 6015, 6495);

    for (auto [text, scroll] : {std::pair{&Text11, &text11_scroll_}, std::pair{&Text12, &text12_scroll_}}) {
        text->get_style_context()->add_class("entry-box");
        text->set_accepts_tab(false);
        // A multi-line box without scroll bars: long text wraps and the view
        // follows the cursor. A scroll bar would not fit in its 25 pixels.
        text->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
        scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_EXTERNAL);
        scroll->set_shadow_type(Gtk::SHADOW_IN);
        scroll->add(*text);
    }
    place(text11_scroll_, 240, 7800, 5535, 375);
    place(text12_scroll_, 6480, 7800, 6015, 375);

    place(Command14, 600, 8280, 1095, 375);
    place(Command15, 1800, 8280, 1095, 375);
    place(Command25, 3000, 8280, 1095, 375);
    place(Command26, 4200, 8280, 1215, 375);
    place(Command20, 6480, 8280, 1455, 375);
    place(Command23, 8160, 8280, 1335, 375);
    place(Command28, 9720, 8280, 1095, 375);
    place(Command27, 11040, 8280, 1335, 375);

    Command14.signal_clicked().connect([this] { on_Command14_clicked(); });
    Command15.signal_clicked().connect([this] { on_Command15_clicked(); });
    Command25.signal_clicked().connect([this] { on_Command25_clicked(); });
    Command26.signal_clicked().connect([this] { on_Command26_clicked(); });
    Command20.signal_clicked().connect([this] { on_Command20_clicked(); });
    Command23.signal_clicked().connect([this] { on_Command23_clicked(); });
    Command28.signal_clicked().connect([this] { on_Command28_clicked(); });
    Command27.signal_clicked().connect([this] { on_Command27_clicked(); });

    name_by_heading(Label7, List1, Text11, {&Command14, &Command15, &Command25, &Command26});
    name_by_heading(Label10, List2, Text12, {&Command20, &Command23, &Command28, &Command27});

    // Tab order of the page, starting with the wish list's SAVE.
    set_focus_chain(std::vector<Gtk::Widget*>{&Command28, &Command25, &Command27, &Command26, &Command23, &Command20,
                                              &list2_scroll_, &Command15, &Command14, &text12_scroll_, &text11_scroll_,
                                              &list1_scroll_});
}

// The waiting slot is a lambda holding a bare `this`, connected to the main loop or to the window,
// both of which can outlive the page. Left connected, it would run on a destroyed object.
TradeWishPage::~TradeWishPage() { tell_when_shown_.disconnect(); }

void TradeWishPage::load_lists() {
    // A missing or unreadable file gives one empty entry, silently; one read
    // only in part is told of once the window shows. Every entry a file
    // holds is kept, even past the limit that ADD keeps to.
    std::vector<ListLoader::Read> reads;
    for (HandKeptList* list : {&trade_, &wish_}) {
        set_loading(*list, true);
        reads.push_back({list->file.path(), list->kind, [this, list](ListFileContents contents) {
                             list->box.take_loaded(std::move(contents.entries));
                             set_loading(*list, false);
                             list->file.remember(contents.what_was_read());
                             list->unread_untold = contents.unread.has_value();
                             if (contents.unread) tell_unread_files();
                         }});
    }
    loader_ = std::make_unique<ListLoader>(reader_);
    loader_->start(std::move(reads));
}

void TradeWishPage::tell_unread_files() {
    tell_when_shown_.disconnect();
    Gtk::Widget* top = get_toplevel();
    if (!top->get_is_toplevel()) {
        // Not in a window yet: again once it is.
        tell_when_shown_ = signal_hierarchy_changed().connect([this](Gtk::Widget*) { tell_unread_files(); });
        return;
    }
    if (!top->get_mapped()) {
        tell_when_shown_ = top->signal_map().connect([this] { tell_unread_files(); });
        return;
    }
    // Not from inside the window's own signals: a message box waits.
    tell_when_shown_ = Glib::signal_idle().connect([this] {
        for (HandKeptList* list : {&trade_, &wish_}) {
            const FileRead& read = list->file.what_was_read();
            // A file none of which could be read (no file, or one that could
            // not be looked at) starts the list empty without a word, as a
            // missing one does; SAVE says why before it would replace it.
            if (!read.unread || !read.stamp || !list->unread_untold) continue;
            list->unread_untold = false;
            show_message_("The " + std::string(list->name) + " could not be read whole from " +
                          list->file.path().string() + ": " + *read.unread +
                          ".\nThe list shows only what was read. The file is left as it is, " +
                          "and SAVE asks before it replaces the file with the entries shown.");
        }
        return false;
    });
}

// Sets the flag as well as the buttons, because save_list and print_list test the flag and so also
// hold back when they are called without a button press.
void TradeWishPage::set_loading(HandKeptList& list, bool loading) {
    list.loading = loading;
    list.save_button.set_sensitive(!loading);
    list.print_button.set_sensitive(!loading);
}

void TradeWishPage::set_unsaved(HandKeptList& list, bool unsaved) {
    if (list.unsaved == unsaved) return;
    list.unsaved = unsaved;
    const auto style = list.save_button.get_style_context();
    if (unsaved) {
        style->add_class("suggested-action");
        list.save_button.set_tooltip_text(unsaved_tooltip);
    } else {
        style->remove_class("suggested-action");
        list.save_button.set_has_tooltip(false);
    }
    if (unsaved_listener_) unsaved_listener_(unsaved_lists());
}

bool TradeWishPage::ready_to_close() {
    const auto question = close_question(unsaved_lists());
    if (!question) return true;
    // Asked again while the box is up (a logout's question, say): that box answers.
    if (asking_close_) return false;
    asking_close_ = true;
    const CloseAnswer answer = ask_close_(*question);
    asking_close_ = false;
    switch (answer) {
        case CloseAnswer::cancel:
            return false;
        case CloseAnswer::close_without_saving:
            return true;
        case CloseAnswer::save:
            break;
    }
    for (HandKeptList* list : {&trade_, &wish_}) {
        if (!list->unsaved) continue;
        if (list->loading) {
            show_message_("The " + std::string(list->name) + " could not be saved yet: its file " +
                          list->file.path().string() + " is still being read.\nTry again once the list shows it.");
            return false;
        }
        if (!save_list(*list)) return false;  // its message or question has said why
    }
    return true;
}

// Hands the text on as it stands, untrimmed, and does not clear the entry box.
void TradeWishPage::add_entry(HandKeptList& list) {
    auto buffer = list.entry_box.get_buffer();
    add_text(list, buffer->get_text(buffer->begin(), buffer->end(), true));
}

bool TradeWishPage::add_text(HandKeptList& list, const std::string& text) {
    if (list.box.list_count() >= max_list_entries) {
        show_message_("The " + std::string(list.name) + " is full: a list holds at most 32,767 entries.\n" +
                      "Delete an entry before adding another.");
        return false;
    }
    list.box.add_item(text);
    set_unsaved(list, true);
    return true;
}

std::optional<std::string> TradeWishPage::add_from_page(ListKind kind, const std::string& selected) {
    HandKeptList& list = kind == ListKind::trade ? trade_ : wish_;
    const PageTextAdd result = take_page_text(selected, list.box.entries());
    switch (result.outcome) {
        case PageTextAdd::Outcome::too_long:
            show_message_("The selected text was not added to the " + std::string(list.name) +
                          ": it is longer than the " + grouped_digits(max_page_text_chars) +
                          " characters an entry taken from a page may have.\n" +
                          "Select less of the page and try again.");
            return std::nullopt;
        case PageTextAdd::Outcome::no_text:
            show_message_("Nothing was added to the " + std::string(list.name) +
                          ": the selected part of the page holds no text.");
            return std::nullopt;
        case PageTextAdd::Outcome::add:
            if (!add_text(list, result.entry)) return std::nullopt;
            break;
        case PageTextAdd::Outcome::already_there:
            break;
    }
    return page_text_status(result, list.heading);
}

void TradeWishPage::delete_entry(HandKeptList& list) {
    const int index = list.box.list_index();
    // With nothing selected DELETE does nothing and the list is not marked as changed. As removing
    // clears the selection, a second press needs a new selection first.
    if (index < 0) return;
    list.box.remove_item(index);
    set_unsaved(list, true);
}

std::string TradeWishPage::save_question(const HandKeptList& list, SaveStep question) const {
    std::string why;
    const FileRead& read = list.file.what_was_read();
    if (read.unread && !read.stamp)
        // Found since where none could be read at the start (a folder on the
        // way that may be searched now): none of it was ever shown.
        why = " could not be read when the program started (" + *read.unread +
              "), so the list shows none of it, and what it holds would be lost.\n";
    else if (question == SaveStep::ask_part_read)
        // Whatever the file holds beyond what was read would be gone for good.
        why = " could not be read whole when the program started (" + read.unread.value_or("") +
              "), so the list shows only part of it, and what it did not read would be lost.\n";
    else
        // Written since by another program, or there now where there was
        // none (a drive mounted late under a link): never seen here.
        why =
            " has changed since the program read it, so the list does not show what it holds now, "
            "and that would be lost.\n";
    const int count = list.box.list_count();
    return "The " + std::string(list.name) + " file " + list.file.path().string() + why + "Replace the file with the " +
           grouped_digits(static_cast<std::uint64_t>(count)) + (count == 1 ? " entry shown?" : " entries shown?");
}

bool TradeWishPage::save_list(HandKeptList& list) {
    if (list.loading) return false;
    const SaveResult result = list.file.save(list_file_bytes(list.box.entries()), [&](SaveStep question) {
        // Asked about what the start could not read: the question says it.
        const FileRead& read = list.file.what_was_read();
        if (read.unread && (question == SaveStep::ask_part_read || !read.stamp)) list.unread_untold = false;
        return ask_(save_question(list, question));
    });
    if (result.error) show_message_(result.error->message());
    if (result.saved()) set_unsaved(list, false);
    return result.saved();
}

// Prints the entries held in memory, so unsaved changes are included, as are rows the view has not
// been told of yet.
void TradeWishPage::print_list(HandKeptList& list) {
    if (list.loading) return;
    const PrintResult result = printer_->print(list_print_lines(list.print_heading, list.box.entries()));
    if (!result.printed) show_message_(result.problem);
}

void TradeWishPage::show_message_box(const std::string& text) {
    // The false turns markup off, so an ampersand or angle bracket in a file name is shown as
    // typed.
    Gtk::MessageDialog box(text, false, Gtk::MESSAGE_WARNING, Gtk::BUTTONS_OK, true);
    box.set_title("Orvanta - (WOW)");
    // Outside a window the cast gives null, and the box opens without a parent.
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) box.set_transient_for(*window);
    box.run();
}

CloseAnswer TradeWishPage::show_close_box(const std::string& question) {
    Gtk::MessageDialog box(question, false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
    box.set_title("Orvanta - (WOW)");
    box.add_button(close_save_caption, Gtk::RESPONSE_ACCEPT);
    box.add_button(close_discard_caption, Gtk::RESPONSE_REJECT);
    box.add_button(close_cancel_caption, Gtk::RESPONSE_CANCEL);
    box.set_default_response(Gtk::RESPONSE_CANCEL);
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) box.set_transient_for(*window);
    switch (box.run()) {
        case Gtk::RESPONSE_ACCEPT:
            return CloseAnswer::save;
        case Gtk::RESPONSE_REJECT:
            return CloseAnswer::close_without_saving;
        default:  // Cancel, Esc, the box's own close button, a signal ending the program
            return CloseAnswer::cancel;
    }
}

bool TradeWishPage::show_question_box(const std::string& text) {
    Gtk::MessageDialog box(text, false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
    box.set_title("Orvanta - (WOW)");
    box.add_button("Cancel", Gtk::RESPONSE_CANCEL);
    box.add_button("Replace", Gtk::RESPONSE_ACCEPT);
    // Enter therefore cancels, so replacing the file takes a deliberate choice.
    box.set_default_response(Gtk::RESPONSE_CANCEL);
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) box.set_transient_for(*window);
    // Closing the box by other means gives some other response, which counts as a refusal.
    return box.run() == Gtk::RESPONSE_ACCEPT;
}

}  // namespace orvanta
