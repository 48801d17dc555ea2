#include "lists/list_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>

#include "text/system_reason.hpp"
#include "text/utf8.hpp"

namespace orvanta {

namespace {

constexpr char quote = '"';

bool is_line_end(char c) { return c == '\r' || c == '\n'; }
bool is_separator(char c) { return c == ',' || is_line_end(c); }

constexpr auto separator_table = [] {
    std::array<bool, 256> t{};
    t[','] = t['\r'] = t['\n'] = true;
    return t;
}();

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252 0x80..0x9F. The five bytes the code page leaves undefined map
// to the C1 controls of the same value, as Windows itself converts them, so
// that no byte is lost.
constexpr std::array<char16_t, 32> cp1252_high = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t nul_symbol = 0x2400;

// A field of the trade list without quotation marks that is a plain decimal
// number: its plain text form, worked out on the digits so that none is lost.
std::optional<std::string> plain_number(std::string_view field) {
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    bool negative = false;
    if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    const auto point = field.find('.');
    std::string_view whole = field.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view{} : field.substr(point + 1);
    const auto all_digits = [](std::string_view d) {
        for (char c : d)
            if (c < '0' || c > '9') return false;
        return true;
    };
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (!all_digits(whole) || !all_digits(fraction)) return std::nullopt;
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    std::string text = whole.empty() ? "0" : std::string(whole);
    if (!fraction.empty()) text += "." + std::string(fraction);
    if (negative && text != "0") text.insert(0, 1, '-');
    return text;
}

// How quotation marks inside a quoted field are read.
enum class Marks {
    doubled,  // as this program writes them: "" is one mark, a lone one closes
    plain,    // as written with no escape: only a mark before a separator closes
};

class FieldReader {
public:
    FieldReader(std::string_view text, ListKind kind, Marks marks) : s_(text), kind_(kind), marks_(marks) {
        if (marks_ == Marks::plain) last_closer_ = find_last_closer();
    }

    // Nothing when the marks were not written as `marks` says.
    std::optional<std::vector<std::string>> read_all() {
        std::vector<std::string> entries;
        do {
            while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
            if (pos_ < s_.size() && s_[pos_] == quote) {
                auto value = marks_ == Marks::doubled ? doubled_quoted_field() : plain_quoted_field();
                if (!value) return std::nullopt;
                entries.push_back(std::move(*value));
            } else {
                entries.push_back(unquoted_field());
            }
            skip_separator();
        } while (pos_ < s_.size());
        return entries;
    }

private:
    // True if the mark at `at` closes a field: spaces, then a separator or
    // the end. Leaves `after` at that separator.
    bool closes_at(std::size_t at, std::size_t& after) const {
        std::size_t p = at + 1;
        while (p < s_.size() && s_[p] == ' ') ++p;
        after = p;
        return p == s_.size() || is_separator(s_[p]);
    }

    std::size_t find_last_closer() const {
        for (std::size_t i = s_.size(); i-- > 0;) {
            std::size_t after = 0;
            if (s_[i] == quote && closes_at(i, after)) return i;
        }
        return std::string_view::npos;
    }

    std::optional<std::string> doubled_quoted_field() {
        std::string value;
        std::size_t p = pos_ + 1;
        while (true) {
            const auto next = s_.find(quote, p);
            if (next == std::string_view::npos) {
                // Never closed. On the last line that is a file cut short:
                // the field closes where the data ends. Over line ends it is
                // a mark written without an escape.
                if (s_.find_first_of("\r\n", p) != std::string_view::npos) return std::nullopt;
                value.append(s_, p);
                pos_ = s_.size();
                return value;
            }
            value.append(s_, p, next - p);
            if (next + 1 < s_.size() && s_[next + 1] == quote) {
                value += quote;
                p = next + 2;
                continue;
            }
            std::size_t after = 0;
            if (!closes_at(next, after)) return std::nullopt;  // a mark this program never writes
            pos_ = after;
            return value;
        }
    }

    std::optional<std::string> plain_quoted_field() {
        const std::size_t open = pos_;
        // No mark closes it: the opening mark is a character like any other.
        if (last_closer_ == std::string_view::npos || last_closer_ <= open) return unquoted_field();
        for (std::size_t p = open + 1;; ++p) {
            p = s_.find(quote, p);
            std::size_t after = 0;
            if (closes_at(p, after)) {
                pos_ = after;
                return std::string(s_.substr(open + 1, p - open - 1));
            }
        }
    }

    std::string unquoted_field() {
        std::size_t end = pos_;
        while (end < s_.size() && !separator_table[static_cast<unsigned char>(s_[end])]) ++end;
        const std::string_view field = s_.substr(pos_, end - pos_);
        pos_ = end;
        if (kind_ == ListKind::trade)
            if (auto number = plain_number(field)) return *number;
        return std::string(field);
    }

    void skip_separator() {
        if (pos_ >= s_.size()) return;
        if (s_[pos_] == ',') {
            ++pos_;
        } else if (s_[pos_] == '\r') {
            ++pos_;
            if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
        } else if (s_[pos_] == '\n') {
            ++pos_;
        }
    }

    std::string_view s_;
    ListKind kind_;
    Marks marks_;
    std::size_t pos_ = 0;
    std::size_t last_closer_ = std::string_view::npos;
};

// ".file3.dtt.0123abcd.tmp": hidden, beside the list file, random.
std::string temp_name_for(const std::filesystem::path& path, std::random_device& random) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
    return "." + path.filename().string() + suffix + ".tmp";
}

// A name temp_name_for gives for one of `files`, and only that.
bool is_save_file_name(std::string_view name, const std::vector<std::string_view>& files) {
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

// Valid UTF-8 without a NUL: an entry as it can stand.
bool is_entry_text(std::string_view s) { return is_valid_utf8(s) && s.find('\0') == std::string_view::npos; }

struct FileBytes {
    std::string bytes;
    std::optional<std::string> unread;  // why not all of the file is in `bytes`
    std::optional<FileStamp> stamp;
};

FileStamp stamp_of(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// The bytes of the regular file at `path`, up to its size when opened; no
// bytes for anything else. Nothing here waits on a writer or a device.
FileBytes regular_file_bytes(const std::filesystem::path& path, const ReadFileOps& ops) {
    // Look before opening: a device may act on being opened at all.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // Without O_NONBLOCK, opening a FIFO put there since waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A file that is there but may not be read is not an empty list.
        if (errno == ENOENT) return {};
        return {{}, system_reason(errno), stamp_of(st)};
    }
    FileBytes out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        out.stamp = stamp_of(st);
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        // A file that keeps growing is read as it was when opened.
        const auto size = static_cast<std::uint64_t>(st.st_size);
        std::string& bytes = out.bytes;
        try {
            if (size > max_list_file_bytes) throw std::bad_alloc();
            bytes.resize(static_cast<std::size_t>(size));
        } catch (const std::bad_alloc&) {
            out.unread = system_reason(ENOMEM) + ": the file holds " + grouped_digits(size) +
                         " bytes, more than a list can be read from";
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

}  // namespace

std::string list_file_bytes(const std::vector<std::string>& entries) {
    std::string out;
    std::size_t size = 0;
    for (const auto& e : entries) size += e.size() + 4;
    out.reserve(size);
    for (const std::string_view e : entries) {
        out += quote;
        for (std::size_t from = 0;;) {
            const auto mark = e.find(quote, from);
            if (mark == std::string_view::npos) {
                out.append(e, from);
                break;
            }
            out.append(e, from, mark + 1 - from);
            out += quote;  // doubled
            from = mark + 1;
        }
        out += "\"\r\n";
    }
    return out;
}

std::string decode_list_entry(std::string_view bytes) {
    const bool utf8 = is_valid_utf8(bytes);
    if (utf8 && bytes.find('\0') == std::string_view::npos) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::size_t plain = 0;  // start of the run of bytes copied as they are
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c != 0 && (c < 0x80 || utf8)) continue;
        out.append(bytes, plain, i - plain);
        plain = i + 1;
        if (c == 0)
            append_utf8(out, nul_symbol);
        else if (c < 0xA0)
            append_utf8(out, cp1252_high[c - 0x80]);
        else
            append_utf8(out, c);
    }
    out.append(bytes, plain, bytes.size() - plain);
    return out;
}

std::vector<std::string> parse_list_file(std::string_view bytes, ListKind kind) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // A file this program wrote always reads with doubled marks; a file that
    // does not was written without escapes, and is read again that way. Every
    // byte the reader looks at is ASCII, which UTF-8 and Windows-1252 share,
    // so the fields are found in the raw bytes and each decoded on its own.
    auto entries = FieldReader(bytes, kind, Marks::doubled).read_all();
    if (!entries) entries = FieldReader(bytes, kind, Marks::plain).read_all();
    for (auto& e : *entries)
        if (!is_entry_text(e)) e = decode_list_entry(e);
    return std::move(*entries);
}

ssize_t ReadFileOps::read(int fd, void* data, std::size_t size) const { return ::read(fd, data, size); }

ListFileContents read_list_file(const std::filesystem::path& path, ListKind kind, const ReadFileOps& ops) {
    FileBytes file = regular_file_bytes(path, ops);
    return {parse_list_file(file.bytes, kind), std::move(file.unread), file.stamp};
}

std::optional<FileStamp> list_file_stamp(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return stamp_of(st);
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

std::string SaveError::message() const {
    return "The list could not be saved to " + file.string() + ": " + reason +
           ".\nThe file was left as it was, and the list is unchanged.";
}

std::optional<SaveError> save_list_file(const std::filesystem::path& list_file, const std::vector<std::string>& entries,
                                        const SaveFileOps& ops) {
    // A list file that is a link is saved through it, as it was read: the
    // new file replaces the link's target, in the target's folder, and the
    // link stays.
    std::filesystem::path path = list_file;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::error_code ec;
        const std::filesystem::path to = std::filesystem::read_symlink(path, ec);
        if (ec) return SaveError{path, system_reason(ec.value())};
        if (links == 40) return SaveError{list_file, system_reason(ELOOP)};  // as the system counts
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string bytes = list_file_bytes(entries);
    const auto failed = [&](int err) { return SaveError{path, system_reason(err)}; };

    // Keep the old file's permissions; a new file gets the usual ones.
    struct stat old {};
    const bool has_old = ::stat(path.c_str(), &old) == 0;
    // A device (a list switched off with a link to /dev/null) read as a
    // missing file; the rename would put the list in its place.
    if (has_old && (S_ISCHR(old.st_mode) || S_ISBLK(old.st_mode))) return SaveError{path, "it is a device, not a file"};

    // 0 once every byte is written and flushed to disk, else errno. The file
    // stays open either way.
    const auto fill = [&](int fd) {
        if (has_old) (void)::fchmod(fd, old.st_mode & 07777);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ops.write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            if (n == 0) return ENOSPC;  // no progress: nowhere left to write
            done += static_cast<std::size_t>(n);
        }
        return ops.fsync(fd) == 0 ? 0 : errno;
    };
    std::random_device random;
    std::filesystem::path temp;
    // Closes the complete file named `temp` and puts it in place of the old one.
    const auto commit = [&](int fd) -> std::optional<SaveError> {
        int err = ops.close(fd) == 0 ? 0 : errno;
        if (err == 0 && ops.rename(temp.c_str(), path.c_str()) != 0) err = errno;
        if (err != 0) {
            ::unlink(temp.c_str());
            return failed(err);
        }
        // The new name should survive a crash too; the data is in place either way.
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            (void)::fsync(dir);
            ::close(dir);
        }
        return std::nullopt;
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

std::string grouped_digits(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

void remove_abandoned_save_files(const std::filesystem::path& folder, const std::vector<std::string_view>& files) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    DIR* listing = ::fdopendir(dir);
    if (!listing) {
        ::close(dir);
        return;
    }
    while (const dirent* e = ::readdir(listing)) {
        if (!is_save_file_name(e->d_name, files)) continue;
        struct stat st {};
        // Never through a link: only a file a save of ours made.
        if (::fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            (void)::unlinkat(dir, e->d_name, 0);
    }
    ::closedir(listing);
}

}  // namespace orvanta
