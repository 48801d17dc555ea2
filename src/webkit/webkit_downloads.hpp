#pragma once
// Downloads of one pane's view. Nothing is written without the user's choice:
// a download the user asked for opens a file chooser, transient for the
// pane's window, in the download folder with the server's name cleaned up;
// one the page started on its own is refused (the pane's rules say which). Unhandled, the
// engine would save every download into the download folder silently.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browse/load_status.hpp"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitDownload WebKitDownload;
typedef struct _WebKitWebContext WebKitWebContext;

namespace orvanta {

class PaneDownloads {
public:
    // `allowed` says whether the user asked for a download that started;
    // `report` gets each outcome with the file name, path or reason (LoadStatus::download).
    PaneDownloads(WebKitWebView* view, std::function<bool()> allowed, std::function<std::string()> download_folder,
                  std::function<void(DownloadEvent, const std::string&)> report);
    // Cancels what is still running and closes its chooser.
    ~PaneDownloads();
    PaneDownloads(const PaneDownloads&) = delete;
    PaneDownloads& operator=(const PaneDownloads&) = delete;

private:
    struct Download;
    static void started(WebKitWebContext* context, WebKitDownload* download, void* self);
    void forget(Download* download);

    WebKitWebView* view_;
    std::function<bool()> allowed_;
    std::function<std::string()> download_folder_;
    std::function<void(DownloadEvent, const std::string&)> report_;
    unsigned long started_handler_ = 0;
    std::vector<std::unique_ptr<Download>> downloads_;
};

}  // namespace orvanta
