#pragma once
// The watch file read and written away from the window thread
// (kept_file_worker.hpp): a file of 16 MB takes a moment to read and to
// flush, and one on a network folder that stopped answering may take for
// ever; the window answers all the while. A save asked while another runs
// waits, and only the newest waiting one is written.
#include <filesystem>
#include <functional>
#include <vector>

#include "lists/kept_file_worker.hpp"
#include "prices/watch_file.hpp"

namespace orvanta {

class WatchKeeper {
public:
    // Gone, it waits for a save under way, and writes the one waiting, until
    // `deadline` at most: the last round's checks are kept when the window closes.
    explicit WatchKeeper(std::filesystem::path file,
                         std::shared_ptr<FilesDeadline> deadline = std::make_shared<FilesDeadline>())
        : worker_(std::move(file), std::move(deadline)) {}

    const std::filesystem::path& path() const { return worker_.path(); }

    // Reads the file; `done` gets what it holds, on the window thread.
    void read(std::function<void(WatchFileContents)> done);

    // What a save did, and how many of its oldest checks each watch lost to
    // the file's size limit (by id; only those that lost some).
    struct Saved {
        SaveResult result;
        std::vector<std::pair<std::uint64_t, std::size_t>> dropped;
        std::optional<std::string> not_saved;  // why not, as a sentence for the user
        // Failed for the very reason the file could not be read: said at the read.
        bool failed_as_read = false;
    };
    // Writes these watches (a copy: the window's own go on changing); `done`
    // gets the outcome on the window thread.
    void save(int check_minutes, std::vector<Watch> watches, std::function<void(Saved)> done);

private:
    KeptFileWorker worker_;
};

}  // namespace orvanta
