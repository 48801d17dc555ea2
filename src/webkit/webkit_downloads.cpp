#include "webkit/webkit_downloads.hpp"

#include <glibmm/main.h>
#include <gtkmm/filechooserdialog.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <filesystem>

#include "browse/download_rule.hpp"

namespace orvanta {

// One download: the engine's object and, while the user chooses, the chooser.
struct PaneDownloads::Download {
    PaneDownloads* owner;
    WebKitDownload* download;
    bool allowed;            // the user asked for it
    bool cancelled = false;  // by us: refused or cancelled in the chooser
    bool failed = false;
    bool created = false;     // the engine made the destination file: it is ours to remove
    std::string name;         // as proposed
    std::string destination;  // as chosen
    std::unique_ptr<Gtk::FileChooserDialog> chooser;

    Download(PaneDownloads* o, WebKitDownload* d, bool a)
        : owner(o), download(WEBKIT_DOWNLOAD(g_object_ref(d))), allowed(a) {}
    ~Download() {
        g_signal_handlers_disconnect_by_data(download, this);
        g_object_unref(download);
    }

    void cancel() {
        cancelled = true;
        webkit_download_cancel(download);
    }

    static gboolean decide_destination(WebKitDownload*, gchar* suggested, gpointer data) {
        auto* self = static_cast<Download*>(data);
        self->name = download_file_name(suggested ? suggested : "");
        if (!self->allowed) {
            self->owner->report_(DownloadEvent::refused, self->name);
            self->cancel();
            return TRUE;
        }
        self->ask();
        return TRUE;  // the engine waits until a destination is set or the download cancelled
    }

    void ask() {
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(owner->view_));
        chooser = std::make_unique<Gtk::FileChooserDialog>("Save File", Gtk::FILE_CHOOSER_ACTION_SAVE);
        if (GTK_IS_WINDOW(top)) {
            Gtk::Window* main = Glib::wrap(GTK_WINDOW(top));
            chooser->set_transient_for(*main);
            chooser->set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
            // The chooser's own size (about 1090 x 840) is more than the main
            // window, and more than a 1366 x 768 screen holds: it opens inside the window.
            int width = 0, height = 0;
            main->get_size(width, height);
            const int w = std::max(std::min(width, 320), width - 48), h = std::max(std::min(height, 240), height - 48);
            chooser->set_default_size(w, h);
            // The chooser sets its own size as it maps: ours goes after it, placed over the window.
            chooser->signal_map().connect(
                [c = chooser.get(), main, width, height, w, h] {
                    c->resize(w, h);
                    int x = 0, y = 0;
                    main->get_position(x, y);
                    c->move(x + (width - w) / 2, y + (height - h) / 2);
                },
                true);
        }
        chooser->set_modal(true);
        chooser->add_button("_Cancel", Gtk::RESPONSE_CANCEL);
        chooser->add_button("_Save", Gtk::RESPONSE_ACCEPT);
        chooser->set_default_response(Gtk::RESPONSE_ACCEPT);
        chooser->set_do_overwrite_confirmation(true);  // an existing file is replaced only when the user says so
        chooser->set_current_folder(owner->download_folder_());
        chooser->set_current_name(name);
        chooser->signal_response().connect([this](int response) { answered(response); });
        chooser->present();
        owner->report_(DownloadEvent::asking, name);
    }

    void answered(int response) {
        const std::string path = response == Gtk::RESPONSE_ACCEPT ? chooser->get_filename() : std::string();
        chooser->hide();
        // Not destroyed inside its own signal.
        Glib::signal_idle().connect_once([c = std::shared_ptr<Gtk::FileChooserDialog>(std::move(chooser))] {});
        if (path.empty()) {
            owner->report_(DownloadEvent::cancelled, name);
            cancel();
            return;
        }
        destination = path;
        std::error_code ec;
        // The chooser asked before an existing file is replaced; a file that
        // appears after that makes the download fail rather than be overwritten.
        webkit_download_set_allow_overwrite(download, std::filesystem::exists(path, ec));
        webkit_download_set_destination(download, path.c_str());
        owner->report_(DownloadEvent::saving, path);
    }

    // A download that did not complete leaves no part of itself behind.
    void remove_partial_file() {
        std::error_code ec;
        if (created && !destination.empty()) std::filesystem::remove(destination, ec);
    }

    static void created_destination(WebKitDownload*, gchar*, gpointer data) {
        static_cast<Download*>(data)->created = true;
    }

    static void failed_signal(WebKitDownload*, GError* error, gpointer data) {
        auto* self = static_cast<Download*>(data);
        self->failed = true;
        self->remove_partial_file();
        if (!self->cancelled)
            self->owner->report_(DownloadEvent::failed, error && error->message ? error->message : "");
    }

    static void finished_signal(WebKitDownload* download, gpointer data) {
        auto* self = static_cast<Download*>(data);
        if (!self->failed && !self->cancelled) {
            // The engine calls a transfer that broke off finished too.
            WebKitURIResponse* response = webkit_download_get_response(download);
            const auto broken = incomplete_download(webkit_download_get_received_data_length(download),
                                                    response ? webkit_uri_response_get_content_length(response) : 0);
            if (broken) self->remove_partial_file();
            self->owner->report_(broken ? DownloadEvent::failed : DownloadEvent::saved,
                                 broken ? *broken : self->destination);
        }
        self->owner->forget(self);
    }
};

PaneDownloads::PaneDownloads(WebKitWebView* view, std::function<bool()> allowed,
                             std::function<std::string()> download_folder,
                             std::function<void(DownloadEvent, const std::string&)> report)
    : view_(view),
      allowed_(std::move(allowed)),
      download_folder_(std::move(download_folder)),
      report_(std::move(report)) {
    // The view's own context: the program's is not the engine's default one.
    started_handler_ = g_signal_connect(webkit_web_view_get_context(view_), "download-started",
                                        G_CALLBACK(&PaneDownloads::started), this);
}

PaneDownloads::~PaneDownloads() {
    g_signal_handler_disconnect(webkit_web_view_get_context(view_), started_handler_);
    for (auto& d : downloads_) {
        g_signal_handlers_disconnect_by_data(d->download, d.get());
        // Once only: the engine answers a second cancel of a download it is
        // still cancelling after the download is gone, and the program crashes.
        if (!d->cancelled) d->cancel();
    }
}

void PaneDownloads::started(WebKitWebContext*, WebKitDownload* download, void* data) {
    auto* self = static_cast<PaneDownloads*>(data);
    WebKitWebView* view = webkit_download_get_web_view(download);
    if (!view) {
        // Started by no page of ours: nobody asked, so nothing is written.
        webkit_download_cancel(download);
        return;
    }
    if (view != self->view_) return;
    auto d = std::make_unique<Download>(self, download, self->allowed_());
    g_signal_connect(download, "decide-destination", G_CALLBACK(&Download::decide_destination), d.get());
    g_signal_connect(download, "created-destination", G_CALLBACK(&Download::created_destination), d.get());
    g_signal_connect(download, "failed", G_CALLBACK(&Download::failed_signal), d.get());
    g_signal_connect(download, "finished", G_CALLBACK(&Download::finished_signal), d.get());
    self->downloads_.push_back(std::move(d));
}

void PaneDownloads::forget(Download* download) {
    // Called from the download's own signal: the engine holds it meanwhile.
    const auto it =
        std::find_if(downloads_.begin(), downloads_.end(), [&](const auto& d) { return d.get() == download; });
    if (it != downloads_.end()) downloads_.erase(it);
}

}  // namespace orvanta
