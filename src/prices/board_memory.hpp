#pragma once
// What the price board keeps across starts, in two files of the lists'
// folder: its last ten texts (recent_texts.hpp), offered in the find bar,
// and the text it was open for when the window last closed, so that it
// opens again for it. Both are read away from the window thread, as the
// lists are, and written as SAVE writes.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lists/kept_file.hpp"

namespace orvanta {

inline constexpr const char* board_open_file_name = "board.dtt";

class BoardMemory {
public:
    explicit BoardMemory(const std::filesystem::path& folder);
    ~BoardMemory();  // what is read after this is dropped unseen
    BoardMemory(const BoardMemory&) = delete;
    BoardMemory& operator=(const BoardMemory&) = delete;

    // Reads both files on a thread of its own; `done` comes on the window thread.
    void load(std::function<void()> done);
    bool loaded() const { return loaded_; }
    const std::vector<std::string>& texts() const { return texts_; }
    // The text the board was open for at the last close; nothing when it was closed.
    const std::optional<std::string>& open_at_close() const { return open_at_close_; }

    // The board showed `text`: it comes first among the texts, which are
    // saved. Why they could not be, where they could not.
    std::optional<std::string> remember(const std::string& text);
    // The window closes with the board open for `text`, or closed.
    std::optional<std::string> closing(const std::optional<std::string>& open_for);

private:
    struct Read;
    KeptFile texts_file_, open_file_;
    std::vector<std::string> texts_;
    std::optional<std::string> open_at_close_;
    bool loaded_ = false;
    std::shared_ptr<BoardMemory*> self_ = std::make_shared<BoardMemory*>(this);
};

}  // namespace orvanta
