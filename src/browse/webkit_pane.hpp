#pragma once
// The WebKitGTK browser pane. The only place that includes WebKit.
#include <memory>
#include <string>

#include "browse/pane_widget.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace orvanta {

// Turns on the web-process sandbox (when bubblewrap is there) and sets how
// the engine keeps memory. Runs once, when the first pane is made: starting
// the engine is left until then, so it does not hold up the first window.
void configure_web_engine();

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
    bool is_loading() const override;
    double load_fraction() const override;

    Gtk::Widget& widget() override { return *widget_; }
    WebKitWebView* view() const { return view_; }
    bool showing_crash_page() const { return crashed_; }

private:
    struct Signals;
    void set_load_status(const std::string& text);

    WebKitWebView* view_ = nullptr;
    Gtk::Widget* widget_ = nullptr;
    std::string load_status_;      // shown again when the pointer leaves a link
    std::string last_committed_;   // reloaded after the web process died
    enum class ErrorPage { none, failed, showing };
    ErrorPage error_page_ = ErrorPage::none;  // a failed load and the engine's error page after it
    bool stopped_ = false;                    // the load was stopped: no "Done"
    bool crashed_ = false;
    unsigned crash_page_source_ = 0;  // pending idle that shows the crash page
};

}  // namespace orvanta
