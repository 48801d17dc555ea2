#pragma once
// A small file the program keeps by itself (a list file, or any other file
// of its own beside the lists): read as hostile input, written as SAVE
// writes, and never replaced unasked while it holds what the program has not
// read. Plain C++: no toolkit types.
//
//   KeptFile file(folder / "name.txt");
//   const KeptFileBytes got = file.read(max_bytes, "watch list");   // and remembers what was read
//   ... parse got.bytes; got.unread says why part of it is missing ...
//   const SaveResult r = file.save(bytes, [&](SaveStep question) { return ask_the_user(question); });
//   if (r.error) tell_the_user(r.error->message("list"));
//
// Reading: only a regular file (or a link to one) is read; a FIFO, a device,
// a socket or a folder is never opened. Opening never waits on a writer. Only
// a missing file reads as nothing at all. A file over `max_bytes`, or one
// whose reading fails part way, gives what was read and says why the rest is
// missing; so do a name that cannot be looked at (a folder on the way it may
// not search, a loop of links, an I/O error), which may hide a file, and
// what is not a file, both with nothing read.
//
// Writing: a new file beside the old one (at the end of its links) is
// written, flushed and renamed over it; the old one is left as it was on any
// failure. Only a regular file or nothing is ever replaced. Just before the
// rename the name is looked at once more: where another file stands there
// since the save began, nothing is replaced and the save asks again.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "lists/save_rule.hpp"

namespace orvanta {

// What stands at `path` now, following its links as opening it would.
OnDisk look_at(const std::filesystem::path& path);

// The stamp of the regular file at `path` (through links); none where there is none.
std::optional<FileStamp> file_stamp(const std::filesystem::path& path);

// The read calls, so that a test can make one fail part way. Each returns
// what its POSIX namesake returns and sets errno.
class ReadFileOps {
public:
    virtual ~ReadFileOps() = default;
    virtual int stat(const char* path, struct stat* st) const;  // the first look, through links
    virtual ssize_t read(int fd, void* data, std::size_t size) const;
};

struct KeptFileBytes {
    std::string bytes;  // as the file holds them: the caller checks them
    // Set when a file was (or may be) there but could not be read whole: why,
    // in the system's words with how far the reading got.
    std::optional<std::string> unread;
    std::optional<FileStamp> stamp;  // of the file read; none when there was none

    FileRead what_was_read() const { return {stamp, unread}; }
};

// The bytes of the file at `path`, up to its size when opened (a file that
// grows meanwhile is read as it was then; one that shrinks, as it is then).
// A file over `max_bytes` is not read at all, and `unread` says it holds more
// than a `what` ("list") can be read from. Reading may take as long as the
// disk does: a window reads on a thread of its own.
KeptFileBytes read_kept_file(const std::filesystem::path& path, std::uint64_t max_bytes, std::string_view what,
                             const ReadFileOps& ops = ReadFileOps{});

// The few file operations a save makes, so that a test can make any one of
// them fail, stop the process there, or act between writing and replacing.
// Each returns what its POSIX namesake returns and sets errno.
class SaveFileOps {
public:
    virtual ~SaveFileOps() = default;
    virtual int open_unnamed(const char* folder) const;        // a file with no name yet (O_TMPFILE), for writing
    virtual int link_unnamed(int fd, const char* path) const;  // gives it a name that must not exist
    virtual int open_new(const char* path) const;              // create exclusively, for writing
    virtual ssize_t write(int fd, const void* data, std::size_t size) const;
    virtual int fsync(int fd) const;
    virtual int close(int fd) const;
    virtual int rename(const char* from, const char* to) const;
    // The new file is complete beside the old one; the last look comes next.
    virtual void before_last_look() const {}
};

struct SaveError {
    std::filesystem::path file;
    std::string reason;  // what the system said, e.g. "No space left on device"

    // A sentence for the user, naming the file and the reason; `what` is
    // what the file holds ("list"). On one line, for a status bar: a control
    // character or a line or paragraph separator in the file's name shows as a space.
    std::string sentence(std::string_view what = "list") const;
    // The sentence, then on a line of its own that nothing was lost, for a message box.
    std::string message(std::string_view what = "list") const;
};

struct WriteResult {
    std::optional<SaveError> error;  // nothing replaced; the old file as it was
    // The last look found something else than `expected`: nothing replaced.
    bool changed_meanwhile = false;
    std::optional<FileStamp> written;  // the file now at the name, when replaced
};

// Writes `bytes` to `path` as SAVE writes (see above), where what stands
// there is still `expected` (by default what stands there as the write
// begins). Where `path` is a symbolic link (or a chain of them), the file it
// leads to is replaced, in that file's folder; the link stays, and an error
// names that file.
//
// The new file has no name while it is written (O_TMPFILE): a save killed
// part way leaves nothing behind. It is named ".<file name>.<8 hex>.tmp"
// only for the moment between being complete and being renamed, and from
// the start on file systems without unnamed files;
// remove_abandoned_save_files clears up after a save killed in that time.
WriteResult write_kept_file(const std::filesystem::path& path, std::string_view bytes,
                            const SaveFileOps& ops = SaveFileOps{}, const std::optional<OnDisk>& expected = {});

struct SaveResult {
    enum class Outcome { saved, declined, failed } outcome = Outcome::failed;
    std::optional<SaveError> error;  // when failed
    bool saved() const { return outcome == Outcome::saved; }
};

// A question SAVE asks before it replaces a file: true to replace it.
using SaveAsk = std::function<bool(SaveStep question)>;

// One kept file and what the program knows of it: what it read, then what
// it wrote since. SAVE asks the rule (save_rule.hpp) before it replaces the
// file, asks `ask` where the rule says so, and asks again where another
// file stands there by the time of the last look.
class KeptFile {
public:
    explicit KeptFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }

    // Reads the file (read_kept_file) and remembers what was read.
    KeptFileBytes read(std::uint64_t max_bytes, std::string_view what, const ReadFileOps& ops = ReadFileOps{});
    // What was read elsewhere (on a reading thread), to be remembered here.
    void remember(FileRead read) { read_ = std::move(read); }
    const FileRead& what_was_read() const { return read_; }

    // What SAVE would do now, looking at the disk.
    SaveStep next_step() const { return save_step(read_, look_at(path_)); }

    SaveResult save(std::string_view bytes, const SaveAsk& ask, const SaveFileOps& ops = SaveFileOps{});

private:
    std::filesystem::path path_;
    FileRead read_;
};

// `text` on one line, for a status bar: a control character or a line or
// paragraph separator in it (a file's name may hold any) shows as a space.
std::string on_one_line(std::string text);

// Removes what saves killed part way left in `folder`: regular files named
// exactly as write_kept_file names its new files, for these file names, and
// nothing else. Only for a folder no other running program saves into (the
// caller holds the folder's lock). Failures are ignored.
void remove_abandoned_save_files(const std::filesystem::path& folder, std::initializer_list<std::string_view> names);

}  // namespace orvanta
