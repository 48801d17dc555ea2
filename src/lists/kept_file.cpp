#include "lists/kept_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <random>

#include "text/grouped_digits.hpp"
#include "text/system_reason.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

FileStamp stamp_of(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// Why what has `mode` is neither read nor replaced.
std::string not_a_file(mode_t mode) {
    if (S_ISDIR(mode)) return system_reason(EISDIR);
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISFIFO(mode)) return "it is a named pipe (FIFO), not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a file";  // a link, put there since the links were followed
}

// What `path` itself is, not following a link there.
OnDisk look_here(const fs::path& path) {
    OnDisk out;
    out.file = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // Not there, or a folder on the way that is no folder: the write says what is wrong.
        if (errno != ENOENT && errno != ENOTDIR) {
            out.kind = OnDisk::Kind::unknown;
            out.reason = system_reason(errno);
        }
        return out;
    }
    if (S_ISREG(st.st_mode)) {
        out.kind = OnDisk::Kind::regular;
        out.stamp = stamp_of(st);
        out.mode = st.st_mode & 07777;
        return out;
    }
    out.kind = OnDisk::Kind::other;
    out.reason = not_a_file(st.st_mode);
    return out;
}

// ".file3.dtt.0123abcd.tmp": hidden, beside the file, random.
std::string temp_name_for(const fs::path& path, std::random_device& random) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
    return "." + path.filename().string() + suffix + ".tmp";
}

// A name temp_name_for gives for one of `files`, and only that.
bool is_save_file_name(std::string_view name, std::initializer_list<std::string_view> files) {
    for (const std::string_view file : files) {
        std::string_view rest = name;
        if (!rest.starts_with('.') || !rest.substr(1).starts_with(file)) continue;
        rest.remove_prefix(1 + file.size());
        if (rest.size() != 1 + 8 + 4 || rest[0] != '.' || !rest.ends_with(".tmp")) continue;
        const std::string_view hex = rest.substr(1, 8);
        const auto is_hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
        if (std::all_of(hex.begin(), hex.end(), is_hex)) return true;
    }
    return false;
}

}  // namespace

OnDisk look_at(const fs::path& start) {
    fs::path path = start;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return look_here(path);
        OnDisk out;
        out.kind = OnDisk::Kind::unknown;
        if (links == 40) {  // as the system counts
            out.file = start;
            out.reason = system_reason(ELOOP);
            return out;
        }
        std::error_code ec;
        const fs::path to = fs::read_symlink(path, ec);
        if (ec) {
            out.file = path;
            out.reason = system_reason(ec.value());
            return out;
        }
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
}

std::optional<FileStamp> file_stamp(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return stamp_of(st);
}

int ReadFileOps::stat(const char* path, struct stat* st) const { return ::stat(path, st); }
ssize_t ReadFileOps::read(int fd, void* data, std::size_t size) const { return ::read(fd, data, size); }

KeptFileBytes read_kept_file(const fs::path& path, std::uint64_t max_bytes, std::string_view what,
                             const ReadFileOps& ops) {
    // Look before opening: a device may act on being opened at all.
    struct stat st {};
    if (ops.stat(path.c_str(), &st) != 0) {
        // Nothing there (a link leading nowhere included): no file.
        if (errno == ENOENT) return {};
        // Anything else (a folder on the way that may not be searched or is
        // no folder, a loop of links, an I/O error) may hide a file: never
        // taken for an empty one.
        return {{}, system_reason(errno), std::nullopt};
    }
    // Never opened; not an empty file either, and never replaced.
    if (!S_ISREG(st.st_mode)) return {{}, not_a_file(st.st_mode), std::nullopt};
    // Without O_NONBLOCK, opening a FIFO put there since waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A file that is there but may not be read is not an empty file.
        if (errno == ENOENT) return {};
        return {{}, system_reason(errno), stamp_of(st)};
    }
    KeptFileBytes out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        out.stamp = stamp_of(st);
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        const auto size = static_cast<std::uint64_t>(st.st_size);
        std::string& bytes = out.bytes;
        try {
            if (size > max_bytes) throw std::bad_alloc();
            bytes.resize(static_cast<std::size_t>(size));
        } catch (const std::bad_alloc&) {
            out.unread = system_reason(ENOMEM) + ": the file holds " + grouped_digits(size) + " bytes, more than a " +
                         std::string(what) + " can be read from";
        }
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ops.read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0)
                out.unread =
                    system_reason(errno) + " after " + grouped_digits(done) + " of " + grouped_digits(size) + " bytes";
            if (n <= 0) break;  // shrunk since, or the read error above
            done += static_cast<std::size_t>(n);
        }
        bytes.resize(done);
    }
    ::close(fd);
    return out;
}

int SaveFileOps::open_unnamed(const char* folder) const {
    return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}
int SaveFileOps::link_unnamed(int fd, const char* path) const {
    // Naming an O_TMPFILE file by its descriptor needs a privilege; by its
    // /proc path it needs none.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}
int SaveFileOps::open_new(const char* path) const {
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
ssize_t SaveFileOps::write(int fd, const void* data, std::size_t size) const { return ::write(fd, data, size); }
int SaveFileOps::fsync(int fd) const { return ::fsync(fd); }
int SaveFileOps::close(int fd) const { return ::close(fd); }
int SaveFileOps::rename(const char* from, const char* to) const { return ::rename(from, to); }

std::string on_one_line(std::string out) {
    // A folder's name may hold anything but '/': none of it breaks the line.
    std::replace_if(
        out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    for (const std::string_view separator : {"\xE2\x80\xA8", "\xE2\x80\xA9"})
        for (auto at = out.find(separator); at != std::string::npos; at = out.find(separator, at))
            out.replace(at, separator.size(), " ");
    return out;
}

std::string SaveError::sentence(std::string_view what) const {
    return on_one_line("The " + std::string(what) + " could not be saved to " + file.string() + ": " + reason + ".");
}

std::string SaveError::message(std::string_view what) const {
    return sentence(what) + "\nThe file was left as it was, and the " + std::string(what) + " is unchanged.";
}

WriteResult write_kept_file(const fs::path& file, std::string_view bytes, const SaveFileOps& ops,
                            const std::optional<OnDisk>& expected) {
    // A file that is a link is saved through it, as it was read: the new
    // file replaces the link's target, in the target's folder, and the link
    // stays.
    const OnDisk old = look_at(file);
    if (old.kind == OnDisk::Kind::other || old.kind == OnDisk::Kind::unknown)
        return {SaveError{old.file, old.reason}, false, std::nullopt};
    if (expected && !same_on_disk(*expected, old)) return {std::nullopt, true, std::nullopt};
    const fs::path& path = old.file;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const auto failed = [&](int err) { return WriteResult{SaveError{path, system_reason(err)}, false, std::nullopt}; };

    std::optional<FileStamp> written;
    // 0 once every byte is written and flushed to disk, else errno. The file
    // stays open either way.
    const auto fill = [&](int fd) {
        // Keep the old file's permissions; a new file gets the usual ones.
        if (old.kind == OnDisk::Kind::regular) (void)::fchmod(fd, old.mode);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ops.write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            if (n == 0) return ENOSPC;  // no progress: nowhere left to write
            done += static_cast<std::size_t>(n);
        }
        if (ops.fsync(fd) != 0) return errno;
        // Renaming keeps the stamp: this is the file that will stand at the name.
        struct stat st {};
        if (::fstat(fd, &st) == 0) written = stamp_of(st);
        return 0;
    };
    std::random_device random;
    fs::path temp;
    // Closes the complete file named `temp` and puts it in place of the old
    // one, if the old one is still what the save began with.
    const auto commit = [&](int fd) -> WriteResult {
        if (ops.close(fd) != 0) {
            const int err = errno;
            ::unlink(temp.c_str());
            return failed(err);
        }
        ops.before_last_look();
        // The last look, microseconds before the rename: a file put there
        // while this one was written is not replaced unasked. From the
        // file's own name, through its links as they stand now: a file
        // renamed over a link would otherwise be missed, and the save go
        // to a file that is no longer the one at the name.
        const OnDisk now = look_at(file);
        if (now.kind == OnDisk::Kind::other || now.kind == OnDisk::Kind::unknown) {
            ::unlink(temp.c_str());
            return {SaveError{now.file, now.reason}, false, std::nullopt};
        }
        if (now.file != path || !same_on_disk(old, now)) {
            ::unlink(temp.c_str());
            return {std::nullopt, true, std::nullopt};
        }
        if (ops.rename(temp.c_str(), path.c_str()) != 0) {
            const int err = errno;
            ::unlink(temp.c_str());
            return failed(err);
        }
        // The new name should survive a crash too; the data is in place either way.
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            (void)::fsync(dir);
            ::close(dir);
        }
        return {std::nullopt, false, written};
    };

    // The unnamed way, where the file system has it: nothing to leave behind
    // until the file is complete. A name cannot replace the old file at once
    // (link never overwrites), so it gets the temporary name, then the rename.
    if (const int fd = ops.open_unnamed(folder.c_str()); fd >= 0) {
        if (const int err = fill(fd)) {
            ops.close(fd);
            return failed(err);
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            temp = folder / temp_name_for(path, random);
            if (ops.link_unnamed(fd, temp.c_str()) == 0) return commit(fd);
            if (errno != EEXIST) break;
        }
        ops.close(fd);  // cannot be named here (no /proc): the named way instead
    }
    // Any failure of the unnamed way (not supported, or the folder refuses
    // files at all) is tried again the named way, which says what is wrong.

    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = folder / temp_name_for(path, random);
        fd = ops.open_new(temp.c_str());
        if (fd < 0 && (errno != EEXIST || attempt == 99)) return failed(errno);
    }
    if (const int err = fill(fd)) {
        ops.close(fd);
        ::unlink(temp.c_str());
        return failed(err);
    }
    return commit(fd);
}

KeptFileBytes KeptFile::read(std::uint64_t max_bytes, std::string_view what, const ReadFileOps& ops) {
    KeptFileBytes got = read_kept_file(path_, max_bytes, what, ops);
    read_ = got.what_was_read();
    return got;
}

SaveResult KeptFile::save(std::string_view bytes, const SaveAsk& ask, const SaveFileOps& ops) {
    // Each round asks about what stands there now; one that another program
    // keeps replacing between the look and the rename is given up on.
    for (int round = 0; round < 10; ++round) {
        const OnDisk now = look_at(path_);
        const SaveStep step = save_step(read_, now);
        if (step == SaveStep::refuse) return {SaveResult::Outcome::failed, SaveError{now.file, now.reason}};
        if (step != SaveStep::save && !ask(step)) return {SaveResult::Outcome::declined, std::nullopt};
        WriteResult w = write_kept_file(path_, bytes, ops, now);
        if (w.error) return {SaveResult::Outcome::failed, std::move(w.error)};
        if (!w.changed_meanwhile) {
            read_ = after_save(read_, w.written);
            return {SaveResult::Outcome::saved, std::nullopt};
        }
    }
    return {SaveResult::Outcome::failed,
            SaveError{look_at(path_).file, "another program keeps replacing it while it is being saved"}};
}

void remove_abandoned_save_files(const fs::path& folder, std::initializer_list<std::string_view> names) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    DIR* listing = ::fdopendir(dir);
    if (!listing) {
        ::close(dir);
        return;
    }
    while (const dirent* e = ::readdir(listing)) {
        if (!is_save_file_name(e->d_name, names)) continue;
        struct stat st {};
        // Never through a link: only a file a save of ours made.
        if (::fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            (void)::unlinkat(dir, e->d_name, 0);
    }
    ::closedir(listing);
}

}  // namespace orvanta
