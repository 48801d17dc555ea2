#pragma once
// Which downloads a pane lets the user save, and the file names it proposes.
// Plain C++; the WebKit pane asks the user with a file chooser.
//
// A download that the user started (a command of ours, a click on a link, the
// context menu's "Download Linked File") asks where to save it. A download
// that a page started on its own (a script sending the page to a file, a
// download link clicked by a script) is refused without asking: otherwise a
// page could open one file chooser after another.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

class DownloadGate {
public:
    // The user did something that may lead to a download.
    void user_acted() { armed_ = true; }
    // A page came of it instead: later downloads are the page's own.
    void page_committed() { armed_ = false; }
    // A download started: true when the user asked for it. It uses up what
    // the user did, so one click gives at most one download.
    bool download_started();

private:
    bool armed_ = false;
};

// Whether a response is a file to download: one the engine cannot show, as
// the page itself (not a picture or script of a page), with content (a
// success other than 204). The engine by itself drops such a response.
bool response_is_download(bool engine_shows_it, bool whole_page, unsigned http_status);

// The name proposed for a file the server suggests: its last path component
// only, with no control characters, no leading dots or blanks, valid UTF-8,
// at most `max_file_name` bytes (the extension kept); "download" when
// nothing is left.
std::string download_file_name(std::string_view suggested);
// The name proposed for printing a page to a file: the page's title with
// path separators turned into dashes, cleaned up as above; "page" when the
// title gives nothing.
std::string file_name_for_title(std::string_view title);

inline constexpr std::size_t max_file_name = 200;

// Why a download that the engine calls finished is not whole: fewer bytes
// arrived than the server announced (the connection broke off). Nothing
// when it is whole or the server announced no length (`expected` <= 0).
std::optional<std::string> incomplete_download(std::uint64_t received, std::int64_t expected);

}  // namespace orvanta
