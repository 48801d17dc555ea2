#pragma once
// The WebKitGTK browser pane. It turns the engine's signals and errors into
// events for the pane's rules (pane_rules), in their words, and carries out
// what they answer with engine calls; it watches each load for a start the
// engine lost (lost_start_watch). The engine's set-up is webkit_engine,
// downloads webkit_downloads.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/messagedialog.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "browse/page_dialog.hpp"
#include "browse/page_menu.hpp"
#include "browse/pane_rules.hpp"
#include "browse/pane_widget.hpp"
#include "webkit/lost_start_watch.hpp"
#include "webkit/webkit_engine.hpp"
#include "webkit/webkit_page_menu.hpp"
#include "webkit/webkit_rows.hpp"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitFindController WebKitFindController;
typedef struct _WebKitScriptDialog WebKitScriptDialog;
typedef struct _GtkPrintSettings GtkPrintSettings;
typedef struct _GCancellable GCancellable;

namespace orvanta {

class PaneDownloads;

// What a pane asks of the desktop. Tests give their own folders and a
// launcher that only records.
struct PaneDesktop {
    std::function<std::string()> download_folder;   // where the save chooser starts
    std::function<std::string()> documents_folder;  // where Print to File proposes to write
    // Opens `uri` in the desktop's default browser: "" when done, else why not.
    std::function<std::string(const std::string& uri)> open_in_default_browser;
};
// The user's download and documents folders (their home where none is set)
// and GIO's default handler for the address.
PaneDesktop desktop_of_the_user();

class WebKitPane final : public PaneWidget {
public:
    // With `related`, the pane shares that view's web process.
    explicit WebKitPane(PaneDesktop desktop = desktop_of_the_user(), WebKitWebView* related = nullptr);
    // Ends the web process it made too: a page that loops would keep it busy
    // long after. A pane that shares another's process leaves it to that one.
    ~WebKitPane() override;
    WebKitPane(const WebKitPane&) = delete;
    WebKitPane& operator=(const WebKitPane&) = delete;

    // While the engine says the web process does not answer, each command
    // ends that process first; each command closes a dialog the page has open.
    void navigate(std::string_view address) override;
    void go_back() override;
    void go_forward() override;
    void stop() override;
    void refresh() override;
    void print_with_dialog() override;
    std::string location_url() const override;
    std::string shown_page_address() const override;
    bool certificate_accepted() const override;
    std::optional<double> load_progress() const override { return rules_.load_progress(); }
    // Find and zoom: webkit_find.cpp.
    void find(std::string_view text) override;
    void find_next() override;
    void find_previous() override;
    void find_finish() override;
    void show_match_within_top(double fraction) override;
    // Reading a page's rows: webkit_rows.cpp.
    void read_rows(std::string_view text, std::function<void(RowsRead rows)> done) override;
    double zoom_level() const override;
    void set_zoom_level(double level) override;
    void set_unattended() override { rules_.set_unattended(); }
    void ping_web_process(std::function<void(bool up)> answered) override;
    bool can_go_back() const override;
    bool can_go_forward() const override;

    Gtk::Widget& widget() override;
    WebKitWebView* view() const { return view_; }
    void* engine_view() override { return view_; }
    bool showing_crash_page() const { return rules_.showing_stand_in(); }
    PageDialog& page_dialog() { return dialog_; }
    // The bar over the pane while its page does not answer: in the pane only then.
    bool hang_bar_shown() const { return hang_bar_.get_parent() != nullptr; }
    Gtk::Button& stop_page_button() { return stop_page_; }
    Gtk::Button& wait_button() { return wait_; }
    // The question Refresh of a form's answer asks, while it is open.
    Gtk::MessageDialog* send_form_question() {
        return resend_question_ && resend_question_->get_visible() ? resend_question_.get() : nullptr;
    }

private:
    struct Signals;
    class Frame;
    // Each load the result asks for is watched afresh, unless it is the watch's own.
    enum class Watch { afresh, own_load };
    void carry_out(const PaneResult& result, Watch watch = Watch::afresh);
    void follow_load(const PaneResult& result);
    // The view's web process answered or acted: it has come up (see PaneRules::web_process_up).
    void web_process_up();
    void run_command(const PaneCommand& command, bool can_step = true);
    void let_page_go();
    void ask_send_form_again();
    void show_stand_in_page(const char* html);
    void show_script_dialog(WebKitScriptDialog* dialog, DialogKind kind);
    void answer_script_dialog(bool confirmed, const std::string& text);
    void run_menu_item(MenuItem item, const std::string& uri);
    void schedule_start_watch();
    void watch();  // ticks run at the pace of the pane's place
    void tick();
    void ask_web_process(unsigned ping);
    void ask_after_load();

    PaneDesktop desktop_;
    WebKitWebView* view_ = nullptr;
    Gtk::Widget* view_widget_ = nullptr;
    std::unique_ptr<Frame> frame_;  // the view with room for a page's dialog over it
    PageDialog dialog_;
    Gtk::Box hang_bar_{Gtk::ORIENTATION_HORIZONTAL, 8};
    Gtk::Label hang_text_{std::string(not_responding_text)};
    Gtk::Button stop_page_{"Stop page"}, wait_{"Wait"};
    PaneRules rules_;
    LostStartWatch start_watch_;
    LoadStatus::State reported_state_;  // what on_load_state last said
    std::unique_ptr<PaneDownloads> downloads_;
    std::unique_ptr<Gtk::MessageDialog> resend_question_;  // "Send the form again?", made when first asked
    PageMenuActions menu_actions_;
    PageRowReads row_reads_;                       // cut off with the pane
    WebKitScriptDialog* script_dialog_ = nullptr;  // the page's dialog being shown
    std::string committed_uri_;                    // the page on screen...
    bool certificate_accepted_ = false;            // ...came over https, its certificate accepted
    std::optional<bool> keyboard_selection_;       // the page asked, for the menu its keys opened...
    bool opening_keyboard_menu_ = false;           // ...which is being opened now
    GtkPrintSettings* print_settings_ = nullptr;   // the last print's choices
    unsigned stand_in_source_ = 0;                 // pending idle that shows the stand-in page
    bool ending_web_process_ = false;              // the rules' end of the web process is under way
    unsigned web_process_ends_ = 0;                // how often the view's web process has ended
    bool shares_web_process_ = false;              // made with another pane's web process
    unsigned watch_source_ = 0;                    // pending check of the load start_watch_ follows...
    PaneRules::Time watch_at_{};                   // ...due then
    unsigned settle_source_ = 0;                   // pending timeout that settles an interrupted load
    unsigned tick_source_ = 0;                     // the watch on the web process...
    long tick_ms_ = 0;                             // ...ticking this often
    std::array<sigc::connection, 2> placed_;       // the frame mapped and unmapped
    GCancellable* pings_ = nullptr;                // questions to the web process, cut off with the pane
    const char* stand_in_html_ = nullptr;

    // The find controller's signals, connected on the first find and cut
    // off with the pane.
    struct FindSignals;
    struct FindSignalsDeleter {
        void operator()(FindSignals* signals) const;
    };
    std::unique_ptr<FindSignals, FindSignalsDeleter> find_signals_;
    WebKitFindController* find_controller();
};

}  // namespace orvanta
