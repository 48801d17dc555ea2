#pragma once
// The list files file3.dtt (trade list) and file4.dtt (wish list): their
// bytes, how a list becomes them and how they become list entries again.
// Reading and saving are those of every kept file (kept_file.hpp). Plain C++:
// no toolkit types.
//
// Writing: one line per entry, `"` text `"` CR LF; an empty list is 0 bytes.
// Text is UTF-8 without a byte-order mark. A quotation mark inside an entry is
// written doubled and a line break is written as it stands inside the quotes,
// so every text the user can type comes back as typed; an entry with neither
// keeps exactly the plain `"` text `"` form.
//
// Reading (hand-made files included; nothing is ever reported):
// - Fields are separated by commas and line ends. CR LF, a lone LF and a lone
//   CR each count as one line end. Spaces (0x20) before a field are skipped.
// - A quoted field runs to its closing quotation mark, one followed, after
//   any spaces, by a comma, a line end or the end of the data; those spaces
//   are dropped. Line breaks inside the quotes stay in the entry. `""` inside
//   is one quotation mark.
// - A file that breaks that rule (a lone mark that does not close, or a
//   field never closed) was written with no escape at all, as older files
//   with a quotation mark in an entry were: it is read again from the start
//   with every mark a character except one that closes a field. There, a
//   quoted field with no closing mark anywhere after it is read as an
//   unquoted field, its opening mark included, so the lines after it stay
//   entries of their own.
// - An unquoted field runs to the next comma or line end; its characters,
//   trailing spaces included, are the entry. In the trade list a field that
//   is a plain decimal number ([+-]digits[.digits], trailing spaces allowed)
//   becomes the number's plain text form, exactly, digit for digit: 007 -> 7,
//   1.50 -> 1.5, -0 -> 0, .5 -> 0.5. Anything else, exponents and the
//   #TRUE#-style markers included, stays text as it stands.
// - The end of the data is tested after each field has been added, so empty
//   or missing data gives one empty entry and an extra empty line one more.
// - Each entry on its own: one that is valid UTF-8 is UTF-8, any other is
//   Windows-1252 (older files), converted to UTF-8, so that one stray byte
//   leaves the other entries alone. A leading UTF-8 byte-order mark is
//   skipped. A NUL byte, which no text box can hold, becomes U+2400 (the
//   visible NUL symbol) rather than cutting the entry.
// - Only a regular file (or a link to one) is a list file. Anything else
//   at that name, a FIFO, a device, a socket or a folder, reads as a missing
//   file, and none of them is ever opened; SAVE never replaces one.
// - A regular file that cannot be read whole (a read error part way, or too
//   large to hold) gives the entries of the part that was read and says why
//   the rest is missing, so that no SAVE replaces it unasked (save_rule.hpp).
// - A quoted field cut off by the end of the data (a file cut short) is the
//   rest of the data, read as a field that closes there; the entries before
//   it are read as usual.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/kept_file.hpp"

namespace orvanta {

enum class ListKind {
    trade,  // file3.dtt: unquoted numbers read as numbers
    wish,   // file4.dtt: unquoted fields read as they stand
};

inline constexpr const char* trade_list_file_name = "file3.dtt";
inline constexpr const char* wish_list_file_name = "file4.dtt";

// The whole file for these entries, in this order.
std::string list_file_bytes(const std::vector<std::string>& entries);

// Entries in file order; never empty (see the reading rules above).
std::vector<std::string> parse_list_file(std::string_view bytes, ListKind kind);

// A file larger than this is not read at all: the list could not hold it.
inline constexpr std::uint64_t max_list_file_bytes = std::uint64_t{1} << 30;

// What a list file reads as.
struct ListFileContents {
    std::vector<std::string> entries;  // never empty
    // Set when a file was (or may be) there but could not be read whole:
    // why, in the system's words with how far the reading got. The entries
    // are then those of the part that was read.
    std::optional<std::string> unread;
    std::optional<FileStamp> stamp;  // of the file read; none when there was none

    FileRead what_was_read() const { return {stamp, unread}; }
};

// Reads the file at `path` as a kept file (kept_file.hpp). A missing file
// reads as empty data, which gives one empty entry; so does one that is not
// a regular file or cannot be opened or looked at, with `unread` saying why.
// Reading may take as long as the disk does, so the window reads on a thread
// of its own (list_loading.hpp).
ListFileContents read_list_file(const std::filesystem::path& path, ListKind kind,
                                const ReadFileOps& ops = ReadFileOps{});

// UTF-8 text for one entry's bytes: valid UTF-8 as it is, else Windows-1252.
std::string decode_list_entry(std::string_view bytes);

// Writes the list to `path` as SAVE writes (write_kept_file), without
// asking: a file put in place of the old one while it is written is an error.
std::optional<SaveError> save_list_file(const std::filesystem::path& path, const std::vector<std::string>& entries,
                                        const SaveFileOps& ops = SaveFileOps{});

// remove_abandoned_save_files for the two list files.
void remove_abandoned_save_files(const std::filesystem::path& folder);

}  // namespace orvanta
