#pragma once
// The WebKitGTK browser pane. The only place that includes WebKit.
#include <memory>
#include <string>

#include "browse/load_status.hpp"
#include "browse/pane_widget.hpp"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitFindController WebKitFindController;

namespace orvanta {

// Sets up the engine for the process: the web-process sandbox on or off (the
// caller tried whether one can start), no accelerated compositing, how the
// engine keeps memory, and where it keeps cookies, site storage and its cache
// (nowhere on disk when no folder is given). Runs once, before the first pane
// is made: starting the engine is left until then, so it does not hold up the
// first window. Later calls change nothing.
void configure_web_engine(bool sandbox, const std::string& data_folder = {}, const std::string& cache_folder = {});

class WebKitPane final : public PaneWidget {
public:
    WebKitPane();
    ~WebKitPane() override;
    WebKitPane(const WebKitPane&) = delete;
    WebKitPane& operator=(const WebKitPane&) = delete;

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

    Gtk::Widget& widget() override { return *widget_; }
    WebKitWebView* view() const { return view_; }
    bool showing_crash_page() const { return status_.crashed(); }

private:
    struct Signals;
    void show_status(const std::optional<std::string>& text);
    void report_load_progress(WebKitWebView* view);

    WebKitWebView* view_ = nullptr;
    Gtk::Widget* widget_ = nullptr;
    LoadStatus status_;
    unsigned crash_page_source_ = 0;  // pending idle that shows the crash page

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
