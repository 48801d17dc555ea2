#pragma once
// The watch file, "watched-prices.txt" in the lists' folder: every watch
// with its history, and the interval of the rounds. UTF-8 text, one line a
// field, one block a watch; the help page describes it for people who read
// or edit it:
//
//   Orvanta watched prices 1
//   every 15
//   watch
//   shop 1
//   page http://www.swagvault.example.com/index.php?ref=2530
//   text Amberwatch
//   row Amberwatch · Horde · 10 min · in stock
//   amount 10,000 g
//   currency USD
//   began 1735911900 11334 $113.34
//   last 11000 $110.00
//   seen 11334 $113.34
//   below 11200 $112.00
//   check 1735912800 price 11000 $110.00
//   check 1735913700 gone
//   check 1735914600 moved
//   check 1735915500 failed Could not connect to 127.0.0.1: Connection refused
//   end
//
// Times are seconds since 1970 (UTC), prices their value in hundredths and
// then their text as the page wrote it. In a text, a backslash, a line
// break, a carriage return and the other control characters are written as
// \\, \n, \r and \xHH. `below` and `seen` may be left out; the checks come
// oldest first. Plain C++.
//
// Reading is for hostile input: whatever does not follow the form above (a
// line of invalid UTF-8, a key or value not known, a file cut off in the
// middle of a line or of a block, a missing header, a second block for a
// line watched already) is skipped with the block it spoils when it is one
// the watch cannot do without, and the file counts as read only in part,
// with the first reason why, so that it is not overwritten. More than 10,000 checks of one watch keep the last 10,000.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/kept_file.hpp"
#include "prices/watch.hpp"

namespace orvanta {

inline constexpr const char* watch_file_name = "watched-prices.txt";
// The file is kept to this size: above it the oldest checks of the longest
// histories go first. A file larger than this is not read.
inline constexpr std::uint64_t watch_file_limit = 16 * 1024 * 1024;

struct WatchFileContents {
    int check_minutes = default_check_minutes;
    std::vector<Watch> watches;  // ids not set
    // Why not all of the file was read: it must then not be overwritten.
    std::optional<std::string> unread;
};

WatchFileContents parse_watch_file(std::string_view bytes);

// The whole file for these watches. It fits watch_file_limit: where it
// would not, the oldest checks of the watches with the most go from
// `watches` itself (the last check of each stays), so that what is shown is
// what is kept.
std::string watch_file_bytes(int check_minutes, std::vector<Watch>& watches);

// Reads the watch file kept at `file` (a missing one, or anything but a
// regular file, holds no watches) and remembers what was read. Why the file
// was not read whole, if it was not: too large, a read error, or what
// parse_watch_file found.
WatchFileContents read_watch_file(KeptFile& file, const ReadFileOps& ops = ReadFileOps{});

// Writes the watches as SAVE writes, where nothing would be lost: a file read
// only in part, or written by someone else since it was read, is left as it
// is (declined), and so is anything but a regular file (failed).
SaveResult save_watch_file(KeptFile& file, int check_minutes, std::vector<Watch>& watches,
                           const SaveFileOps& ops = SaveFileOps{});

}  // namespace orvanta
