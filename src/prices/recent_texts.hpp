#pragma once
// The price board's last ten texts, kept across starts in a file of the
// lists' folder: offered as completions in the find bar, the last one first.
// Plain C++.
//
// The file is a list file (list_file.hpp) of the texts, the last one first:
// written as SAVE writes a list, read as a list is read (a FIFO or device at
// its name reads as no file, a file cut short keeps what it holds, a line
// that is not UTF-8 reads as Windows-1252), and then checked line by line:
// empty and blank lines, lines with control characters, lines longer than
// recent_text_bytes and repeats go, and only the first ten stay. A file
// larger than recent_texts_file_bytes is not read, and like one that could
// not be read whole it is never written over: the texts of this run are then
// kept in memory only.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/list_file.hpp"

namespace orvanta {

inline constexpr const char* recent_texts_file_name = "recent.dtt";
inline constexpr std::size_t recent_texts_count = 10;
inline constexpr std::size_t recent_text_bytes = 1000;
inline constexpr std::uint64_t recent_texts_file_bytes = 64 * 1024;

// The texts after `text` was put on the board: it first, trimmed, an earlier
// one that differs only in case (or spaces at its ends) gone, at most ten.
// A text that cannot be kept (blank, too long, with control characters)
// leaves the texts as they were.
std::vector<std::string> with_recent_text(std::vector<std::string> texts, std::string_view text);

struct RecentTextsFile {
    std::vector<std::string> texts;  // the last first, at most ten
    // Set where a file stood there that was not read whole (or was too large
    // to read): why, in the system's words. Such a file is never written over.
    std::optional<std::string> unread;
};

// Reads the file at `path`; a missing file gives no texts.
RecentTextsFile read_recent_texts(const std::filesystem::path& path, const ReadFileOps& ops = ReadFileOps{});

// Writes the texts to `path` as SAVE writes a list: whole, or not at all.
std::optional<SaveError> save_recent_texts(const std::filesystem::path& path, const std::vector<std::string>& texts,
                                           const SaveFileOps& ops = SaveFileOps{});

}  // namespace orvanta
