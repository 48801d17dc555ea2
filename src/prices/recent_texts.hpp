#pragma once
// The price board's last ten texts, kept across starts in a file of the
// lists' folder: offered as completions in the find bar, the last one first.
// Plain C++.
//
// The file is a list file (list_file.hpp) of the texts, the last one first,
// kept as every file of the program is (kept_file.hpp): read as hostile
// input (a FIFO or device at its name reads as no file, a file cut short
// keeps what it holds, a line that is not UTF-8 reads as Windows-1252, a file
// over recent_texts_file_bytes is not read), then checked line by line as
// texts typed in the find bar (blank lines, lines with a control character,
// a NUL or a C1 control included, lines longer than recent_text_bytes and
// repeats go; only the first ten stay); and written as
// SAVE writes, but never over a file read only in part or put there since:
// the texts of this run are then kept in memory only.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/kept_file.hpp"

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
    FileRead read;                   // what was read, for KeptFile::remember
};

// Reads the file at `path`; a missing file gives no texts. Reading may take
// as long as the disk does (a folder on a network), as for the lists.
RecentTextsFile read_recent_texts(const std::filesystem::path& path, const ReadFileOps& ops = ReadFileOps{});

// The file's bytes for these texts.
std::string recent_texts_bytes(const std::vector<std::string>& texts);

// Writes the texts through `file`, which knows what was read of it: saved,
// declined (the file was read only in part, or another stands there since)
// or failed, with why.
SaveResult save_recent_texts(KeptFile& file, const std::vector<std::string>& texts,
                             const SaveFileOps& ops = SaveFileOps{});

}  // namespace orvanta
