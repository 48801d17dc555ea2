#pragma once
// SAVE's decision: whether a file the program keeps may be replaced now, or
// the user is asked first, from what was read of it and what stands at its
// name now. Plain C++ without any file access, so that every case is a row
// of a table: kept_file.hpp looks at the disk and carries the answer out.
//
// A file holds nothing the program has not seen when it is the very file
// that was read (the same stamp, to the nanosecond) and was read whole, or
// when nothing stands there any more. Anything else would lose what the
// program never showed, unless the user says so.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orvanta {

// Which file, in which state: a file written or put in place since has
// another stamp, even one rewritten within the same second with as many bytes.
struct FileStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

// What stands at a file's name, at the end of its links.
struct OnDisk {
    enum class Kind {
        missing,  // nothing (a link leading nowhere included)
        regular,  // a regular file, with its stamp
        other,    // a folder, a FIFO, a socket, a device: never replaced
        unknown,  // could not be looked at (an I/O error, a loop of links)
    };
    Kind kind = Kind::missing;
    FileStamp stamp{};           // of a regular file
    std::uint32_t mode = 0;      // permission bits of a regular file
    std::filesystem::path file;  // the name at the end of the links
    std::string reason;          // why an `other` or `unknown` cannot be replaced
};

// What the program read of a file (or last wrote to it).
struct FileRead {
    std::optional<FileStamp> stamp;     // none when no regular file was read
    std::optional<std::string> unread;  // set when the file could not be read whole: why
    bool operator==(const FileRead&) const = default;
};

enum class SaveStep {
    save,           // nothing would be lost
    ask_part_read,  // the file read only in part stands there: the rest would be lost
    ask_changed,    // another file, or the same one written since, stands there
    refuse,         // not a file, or not to be looked at: OnDisk::reason says why
};

SaveStep save_step(const FileRead& read, const OnDisk& now);

// What the program knows of the file after a save: the file it wrote, read
// whole; after a failed save (none written), what it knew before.
FileRead after_save(const FileRead& before, const std::optional<FileStamp>& written);

// True if both looks found the same thing: nothing, or the same file unchanged.
bool same_on_disk(const OnDisk& a, const OnDisk& b);

}  // namespace orvanta
