#pragma once
// The WebKitGTK browser pane. The only place that includes WebKit.
#include <functional>
#include <memory>
#include <string>

#include "browse/download_rule.hpp"
#include "browse/load_status.hpp"
#include "browse/page_dialog.hpp"
#include "browse/page_guard.hpp"
#include "browse/page_menu.hpp"
#include "browse/pane_widget.hpp"
#include "browse/start_watch.hpp"
#include "browse/webkit_page_menu.hpp"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitFindController WebKitFindController;
typedef struct _WebKitScriptDialog WebKitScriptDialog;
typedef struct _GtkPrintSettings GtkPrintSettings;

namespace orvanta {

class PaneDownloads;

// Sets up the engine for the process: the web-process sandbox on or off (the
// caller tried whether one can start), no accelerated compositing, how the
// engine keeps memory, and where it keeps cookies, site storage and its cache
// (nowhere on disk when no folder is given). Runs once, before the first pane
// is made: starting the engine is left until then, so it does not hold up the
// first window. Later calls change nothing.
void configure_web_engine(bool sandbox, const std::string& data_folder = {}, const std::string& cache_folder = {});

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
// `view` when it is an engine view, else null.
WebKitWebView* engine_view_or_null(void* view);

class WebKitPane final : public PaneWidget {
public:
    // With `related`, the pane shares that view's web process.
    explicit WebKitPane(PaneDesktop desktop = desktop_of_the_user(), WebKitWebView* related = nullptr);
    // Ends the web process too: a page that loops would keep it busy long after.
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
    std::optional<double> load_progress() const override { return status_.load_progress(); }
    // Find and zoom: webkit_find.cpp.
    void find(std::string_view text) override;
    void find_next() override;
    void find_previous() override;
    void find_finish() override;
    double zoom_level() const override;
    void set_zoom_level(double level) override;

    Gtk::Widget& widget() override;
    WebKitWebView* view() const { return view_; }
    void* engine_view() override { return view_; }
    bool showing_crash_page() const { return status_.crashed(); }
    PageDialog& page_dialog() { return dialog_; }

private:
    struct Signals;
    class Frame;
    void show_status(const std::optional<std::string>& text);
    void report_load_progress(WebKitWebView* view);
    void run_command(const PaneCommand& command);
    void carry_out(const PaneCommand& command);
    void apply(const PageGuard::Verdict& verdict);
    void end_page(PageEnd why);
    void show_stand_in_page(const char* html);
    void show_script_dialog(WebKitScriptDialog* dialog);
    void answer_script_dialog(bool confirmed, const std::string& text);
    void close_script_dialog(bool leave_page);
    void run_menu_item(MenuItem item, const std::string& uri);
    void watch_load(const std::string& uri);
    void check_watch();

    PaneDesktop desktop_;
    WebKitWebView* view_ = nullptr;
    Gtk::Widget* view_widget_ = nullptr;
    std::unique_ptr<Frame> frame_;  // the view with room for a page's dialog over it
    PageDialog dialog_;
    LoadStatus status_;
    PageGuard guard_;
    StartWatch watch_;
    unsigned watch_source_ = 0;  // pending check of watch_
    DownloadGate gate_;
    std::unique_ptr<PaneDownloads> downloads_;
    PageMenuActions menu_actions_;
    WebKitScriptDialog* script_dialog_ = nullptr;  // the page's dialog being shown
    GtkPrintSettings* print_settings_ = nullptr;   // the last print's choices
    bool ending_page_ = false;                     // our own end of the web process is under way
    unsigned stand_in_source_ = 0;                 // pending idle that shows the stand-in page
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
