#pragma once
// Page 5, "Trade/Wish": the trade list and the wish list with their entry
// boxes and buttons, placed in twips like the rest of the window.
#include <gtkmm/button.h>
#include <gtkmm/fixed.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/treeview.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lists/closing.hpp"
#include "lists/list_file.hpp"
#include "lists/list_loading.hpp"
#include "lists/list_printing.hpp"
#include "lists/sorted_list_box.hpp"

namespace orvanta {

class TradeWishPage : public Gtk::Fixed {
public:
    explicit TradeWishPage(std::filesystem::path app_path);
    ~TradeWishPage() override;

    // Last step of start-up: reads file3.dtt into List1 and file4.dtt into
    // List2, each on a thread of its own (list_loading.hpp); each list gets its
    // entries once its file has been read. Until then its SAVE and PRINT do
    // nothing and cannot be pressed (saving then would write a list without
    // the file's entries); ADD and DELETE work, and what they leave is
    // merged with the file's entries.
    void load_lists();
    // True while a list waits for its file.
    bool loading() const { return trade_.loading || wish_.loading; }
    // The SAVE button's tooltip while its list holds changes not saved.
    static constexpr const char* unsaved_tooltip = "Changes not saved yet";
    // What the files read as (tests wait or fail there); before load_lists.
    void set_list_file_reader(ListFileReader reader) { reader_ = std::move(reader); }

    // How the page tells the user of a save or print that failed or a full
    // list: a modal message box, unless replaced (tests record instead).
    using MessageSink = std::function<void(const std::string& text)>;
    void set_message_sink(MessageSink sink) { show_message_ = std::move(sink); }
    // How SAVE asks before it replaces a file that holds what the list does
    // not (save_rule.hpp): true to go on. A question box whose default is
    // not to, unless replaced.
    using QuestionSink = std::function<bool(const std::string& text)>;
    void set_question_sink(QuestionSink sink) { ask_ = std::move(sink); }
    // How closing asks before it drops changes not saved: the close box
    // (closing.hpp), unless replaced.
    using CloseSink = std::function<CloseAnswer(const std::string& question)>;
    void set_close_sink(CloseSink sink) { ask_close_ = std::move(sink); }
    // PRINT goes to the default printer unless replaced.
    void set_line_printer(std::unique_ptr<LinePrinter> printer) { printer_ = std::move(printer); }

    // A text selected in a page, for the trade or the wish list: added as
    // ADD adds the entry box's text (its sorted place, the list's limit and
    // message, saved only by SAVE) once trimmed, its line breaks and tabs
    // spaces, unless the list holds it already (entry_text.hpp); the entry
    // box is left as it is. A selection over 4,000 characters, or of nothing
    // but white space, is refused with a message. Gives the status bar's
    // line saying what became of it, if any.
    std::optional<std::string> add_from_page(ListKind list, const std::string& selected);

    // The lists holding changes their SAVE has not written.
    UnsavedLists unsaved_lists() const { return {trade_.unsaved, wish_.unsaved}; }
    // Told each time that changes, with the lists that hold changes then.
    void set_unsaved_listener(std::function<void(UnsavedLists)> listener) { unsaved_listener_ = std::move(listener); }
    // Before the program closes: true where nothing would be lost. With
    // changes not saved it asks first; Save saves each changed list as its
    // SAVE does, questions included, and a save not made (failed, with its
    // message, or not allowed) keeps the program open.
    bool ready_to_close();

    SortedListBox& trade_list() { return trade_.box; }
    SortedListBox& wish_list() { return wish_.box; }

    Gtk::Label Label7{trade_list_heading};
    Gtk::Label Label10{wish_list_heading};
    Gtk::TreeView List1;
    Gtk::TreeView List2;
    Gtk::TextView Text11;
    Gtk::TextView Text12;
    Gtk::Button Command14{"ADD"}, Command15{"DELETE"}, Command25{"SAVE"}, Command26{"PRINT"};
    Gtk::Button Command20{"ADD"}, Command23{"DELETE"}, Command28{"SAVE"}, Command27{"PRINT"};

    void on_Command14_clicked() { add_entry(trade_); }
    void on_Command15_clicked() { delete_entry(trade_); }
    void on_Command25_clicked() { save_list(trade_); }
    void on_Command26_clicked() { print_list(trade_); }
    void on_Command20_clicked() { add_entry(wish_); }
    void on_Command23_clicked() { delete_entry(wish_); }
    void on_Command28_clicked() { save_list(wish_); }
    void on_Command27_clicked() { print_list(wish_); }

private:
    // What tells the two lists apart; their behaviour is the same.
    struct HandKeptList {
        SortedListBox box;
        Gtk::TextView& entry_box;
        Gtk::Button& save_button;
        Gtk::Button& print_button;
        // The file and what was read of it or last saved to it: SAVE asks
        // before it replaces one that holds what the list does not.
        KeptFile file;
        ListKind kind;
        const char* print_heading;
        const char* name;     // in messages
        const char* heading;  // over the list
        bool loading = false;
        bool unread_untold = false;  // the message that the file was read only in part is still to come
        bool unsaved = false;        // changed since its file was read or saved
    };

    void add_entry(HandKeptList& list);
    bool add_text(HandKeptList& list, const std::string& text);  // false where the list is full
    void delete_entry(HandKeptList& list);
    bool save_list(HandKeptList& list);  // true once the file holds the list
    // SAVE's question before it replaces this list's file.
    std::string save_question(const HandKeptList& list, SaveStep question) const;
    void print_list(HandKeptList& list);
    void set_loading(HandKeptList& list, bool loading);
    // While a list holds changes its SAVE has not written, its SAVE button
    // is drawn as the suggested action and says so in its tooltip.
    void set_unsaved(HandKeptList& list, bool unsaved);
    void show_message_box(const std::string& text);
    bool show_question_box(const std::string& text);
    CloseAnswer show_close_box(const std::string& question);
    // Says what the lists' files could not give, once the window shows.
    void tell_unread_files();

    std::filesystem::path app_path_;
    Gtk::ScrolledWindow list1_scroll_, list2_scroll_, text11_scroll_, text12_scroll_;
    HandKeptList trade_, wish_;
    MessageSink show_message_;
    QuestionSink ask_;
    CloseSink ask_close_;
    bool asking_close_ = false;
    std::function<void(UnsavedLists)> unsaved_listener_;
    sigc::connection tell_when_shown_;
    std::unique_ptr<LinePrinter> printer_;
    ListFileReader reader_ = [](const std::filesystem::path& path, ListKind kind) {
        return read_list_file(path, kind);
    };
    std::unique_ptr<ListLoader> loader_;  // after the lists: goes first, so nothing reaches them after
};

}  // namespace orvanta
