#pragma once
// What the price board keeps across starts, in two files of the lists'
// folder: its last ten texts (recent_texts.hpp), offered in the find bar,
// and the text it was open for when the window last closed, so that it
// opens again for it. Both are read and written away from the window thread
// (kept_file_worker.hpp), so that a folder that stopped answering holds up
// only the files, and written as SAVE writes.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lists/kept_file_worker.hpp"
#include "prices/recent_texts.hpp"

namespace orvanta {

inline constexpr const char* board_open_file_name = "board.dtt";

class BoardMemory {
public:
    // The saves go through `ops` (a test's may wait, as a network folder does,
    // or fail). Gone, it waits for its files until `deadline` at most.
    explicit BoardMemory(const std::filesystem::path& folder,
                         std::shared_ptr<const SaveFileOps> ops = std::make_shared<SaveFileOps>(),
                         const std::shared_ptr<FilesDeadline>& deadline = std::make_shared<FilesDeadline>());
    BoardMemory(const BoardMemory&) = delete;
    BoardMemory& operator=(const BoardMemory&) = delete;

    // Reads both files; `done` comes on the window thread once both are read.
    void load(std::function<void()> done);
    bool loaded() const { return loaded_; }
    const std::vector<std::string>& texts() const { return texts_; }
    // The text the board was open for at the last close; nothing when it was closed.
    const std::optional<std::string>& open_at_close() const { return open_at_close_; }

    // Why a file is not saved (a save failed, or it could not be read whole
    // and is never saved over), in one line, on the window thread. A save
    // refused for what kept the file from being read says nothing more.
    std::function<void(const std::string& why)> on_not_saved;
    // Says once, through on_not_saved, which files could not be read whole:
    // where the texts are used (the find bar shown), so that it is seen
    // rather than lost among the start's page loads.
    void tell_read_problems();

    // The board showed `text`: it comes first among the texts, which are
    // saved, once the file has been read (never over what is not read yet).
    void remember(const std::string& text);
    // The window closes with the board open for `text`, or closed.
    void closing(const std::optional<std::string>& open_for);

private:
    void file_read();
    void save(KeptFileWorker& worker, std::vector<std::string> texts, const char* what);

    std::shared_ptr<const SaveFileOps> ops_;
    std::vector<std::string> texts_;
    std::optional<std::string> open_at_close_;
    bool loaded_ = false;
    std::function<void()> loaded_done_;
    std::optional<std::vector<std::string>> texts_read_, open_read_;  // until both files are read
    std::vector<std::string> read_problems_;                          // not told yet
    // Last, so that they go first: no reply comes after the rest of this is gone.
    KeptFileWorker texts_file_, open_file_;
};

}  // namespace orvanta
