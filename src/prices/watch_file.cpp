/*
 * Writes watches out as lines of text and reads such text back. For writing, the size of the whole
 * text is summed first, then checks and, if need be, watches are dropped until it fits the limit,
 * and then the text is built. For reading, a Reader goes line by line, gathers the fields of a
 * block and adds the watch when the block closes, skipping what it cannot take. The reason for a
 * partial read is left with the KeptFile, so reading has to come before saving. Both directions
 * share one escaping and one price form: a change on one side needs its match on the other.
 */
#include "prices/watch_file.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "text/utf8.hpp"

namespace orvanta {

namespace {

constexpr std::string_view header = "Orvanta watched prices 1";

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The result holds no raw line break, so a text stays on its one line. Spaces are left as they
// are, which is why a text has to be the last thing on its line. A tab becomes \x09.
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (is_control(c)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The text an escaped value stands for; none where it is not one the writer could have written.
std::optional<std::string> unescaped(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (is_control(static_cast<unsigned char>(c))) return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == value.size()) return std::nullopt;
        switch (value[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 'x': {
                if (i + 2 >= value.size()) return std::nullopt;
                const int hi = hex_digit(value[i + 1]), lo = hex_digit(value[i + 2]);
                if (hi < 0 || lo < 0) return std::nullopt;
                // \x1F gives 1 * 16 + 15 = 31. Moving i by two leaves it on the second digit, and
                // the loop's own step goes past that.
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    // \xHH can make any byte, so a line that was valid UTF-8 may still unescape to invalid text,
    // as a lone \xFF does.
    if (!is_valid_utf8(out)) return std::nullopt;
    return out;
}

// A whole number of at most 18 digits, no sign.
std::optional<std::int64_t> number(std::string_view s) {
    // Eighteen nines are below the largest int64, about 9.2 * 10^18, so no number let through here
    // can overflow.
    if (s.empty() || s.size() > 18) return std::nullopt;
    std::int64_t n = 0;
    // from_chars stops at the first character that is no digit, so the end is compared too and 12a
    // is refused. It accepts a minus sign, and -0 would pass as 0 but for the look at the first
    // character.
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (err != std::errc() || end != s.data() + s.size() || n < 0 || s.front() == '-' || s.front() == '+')
        return std::nullopt;
    return n;
}

// The first word of `s` and the rest after one space.
std::pair<std::string_view, std::string_view> split(std::string_view s) {
    // Only the first space divides, so a text keeps its own spaces, a leading one included.
    // Without a space the rest is empty, just as it is after a trailing one.
    const auto space = s.find(' ');
    if (space == std::string_view::npos) return {s, {}};
    return {s.substr(0, space), s.substr(space + 1)};
}

// "<cents> <text>"
std::optional<WatchPrice> price(std::string_view value) {
    const auto [digits, text] = split(value);
    const auto cents = number(digits);
    auto t = unescaped(text);
    if (!cents || !t || t->empty()) return std::nullopt;
    return WatchPrice{*cents, std::move(*t)};
}

std::string price_text(const WatchPrice& p) { return std::to_string(p.cents) + " " + escaped(p.text); }

std::optional<Check> check(std::string_view value) {
    const auto [time_text, rest] = split(value);
    const auto time = number(time_text);
    if (!time) return std::nullopt;
    const auto [kind, detail] = split(rest);
    Check c;
    c.time = *time;
    if (kind == "price") {
        auto p = price(detail);
        if (!p) return std::nullopt;
        c.kind = CheckKind::price;
        c.price = std::move(*p);
    } else if (kind == "gone" && rest == kind) {
        // Comparing the whole rest with the word refuses anything after it, even a single trailing
        // space, which split alone would hide.
        c.kind = CheckKind::gone;
    } else if (kind == "moved" && rest == kind) {
        c.kind = CheckKind::moved;
    } else if (kind == "failed") {
        // An empty reason is accepted: check_line then writes the word and a space, which split
        // gives back as an empty detail.
        auto reason = unescaped(detail);
        if (!reason) return std::nullopt;
        c.kind = CheckKind::failed;
        c.reason = std::move(*reason);
    } else {
        return std::nullopt;
    }
    return c;
}

std::string check_line(const Check& c) {
    std::string line = "check " + std::to_string(c.time) + " ";
    switch (c.kind) {
        case CheckKind::price:
            line += "price " + price_text(c.price);
            break;
        case CheckKind::gone:
            line += "gone";
            break;
        case CheckKind::moved:
            line += "moved";
            break;
        case CheckKind::failed:
            line += "failed " + escaped(c.reason);
            break;
    }
    return line + "\n";
}

std::string head_lines(const Watch& w) {
    std::string out = "watch\n";
    out += "shop " + std::to_string(w.target.shop) + "\n";
    out += "page " + escaped(w.target.page) + "\n";
    out += "text " + escaped(w.target.text) + "\n";
    out += "row " + escaped(w.target.row) + "\n";
    out += "amount " + escaped(w.target.amount) + "\n";
    out += "currency " + escaped(w.target.currency) + "\n";
    out += "began " + std::to_string(w.began) + " " + price_text(w.first) + "\n";
    out += "last " + price_text(w.last) + "\n";
    out += "seen " + price_text(w.seen) + "\n";
    if (w.below) out += "below " + price_text(*w.below) + "\n";
    return out;
}

// One watch block being read.
struct Block {
    std::size_t line = 0;  // where it began
    Watch watch;
    std::vector<std::string> keys;  // those read
    bool spoilt = false;            // a value the watch needs could not be read
};

// Stands either between blocks or inside one, as block_ tells. The results are moved out at the
// end of read, so one Reader serves for one file.
class Reader {
public:
    WatchFileContents read(std::string_view bytes) {
        if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
        if (bytes.empty()) return std::move(out_);
        std::size_t number = 0;
        bool ended_in_line = false;
        while (!bytes.empty()) {
            const auto end = bytes.find('\n');
            std::string_view line = bytes.substr(0, end);
            if (end == std::string_view::npos) {
                ended_in_line = true;
                bytes = {};
            } else {
                bytes.remove_prefix(end + 1);
            }
            ++number;
            // The writer ends each line with a line break, so a line without one may have lost its
            // tail: "last 11000 $11" could be the start of "last 11000 $110.00". It is dropped
            // even where it would parse.
            if (ended_in_line) {
                unread("the file ends in the middle of line " + std::to_string(number));
                break;
            }
            // Lines that end in a carriage return and a line break are read too. No text loses a
            // character by this, as the writer escapes a carriage return inside a text.
            if (line.ends_with('\r')) line.remove_suffix(1);
            if (number == 1) {
                if (line != header) {
                    unread("it does not begin with \"" + std::string(header) + "\"");
                    return std::move(out_);
                }
                continue;
            }
            if (!is_valid_utf8(line)) {
                bad(number, "is not UTF-8 text");
                if (block_) block_->spoilt = true;
                continue;
            }
            take(line, number);
        }
        // A block cut short is still kept when its needed fields were read, but the file counts as
        // read in part.
        if (block_) {
            unread("the file ends inside the watch that begins on line " + std::to_string(block_->line));
            close_block();
        }
        return std::move(out_);
    }

private:
    void unread(std::string why) {
        if (!out_.unread) out_.unread = std::move(why);
    }
    void bad(std::size_t number, const char* what) { unread("line " + std::to_string(number) + " " + what); }

    void take(std::string_view line, std::size_t number) {
        const auto [key, value] = split(line);
        if (!block_) {
            if (line.empty()) return;
            if (line == "watch") {
                block_ = Block{number, {}, {}, false};
            } else if (key == "every" && number_of(value)) {
                out_.check_minutes = static_cast<int>(*number_of(value));
            } else {
                bad(number, "is not one the program writes");
            }
            return;
        }
        if (line == "end") {
            close_block();
            return;
        }
        if (line == "watch") {
            unread("the watch that begins on line " + std::to_string(block_->line) + " has no end");
            close_block();
            block_ = Block{number, {}, {}, false};
            return;
        }
        Watch& w = block_->watch;
        bool ok = false;
        if (key == "check") {
            if (auto c = check(value)) {
                w.history.push_back(std::move(*c));
                // The front holds the oldest check, so the newest stay and the history is never
                // more than one above the limit. Dropping here does not mark the file as read in
                // part.
                if (w.history.size() > watch_history_limit) w.history.pop_front();
                ok = true;
            }
            if (!ok) bad(number, "is not a check the program writes");
            return;
        }
        // The first value read well stands. A value that was refused is not in keys, so a good
        // line after it still counts.
        if (std::find(block_->keys.begin(), block_->keys.end(), key) != block_->keys.end()) {
            bad(number, "repeats a field of its watch");
            return;
        }
        if (key == "shop") {
            const auto shop = number_of(value);
            ok = shop && *shop >= 1 && *shop <= 4;
            if (ok) w.target.shop = static_cast<int>(*shop);
        } else if (key == "page" || key == "text" || key == "row" || key == "amount" || key == "currency") {
            auto text = unescaped(value);
            ok = text && (!text->empty() || (key != "page" && key != "text"));
            if (ok) {
                std::string& field = key == "page"     ? w.target.page
                                     : key == "text"   ? w.target.text
                                     : key == "row"    ? w.target.row
                                     : key == "amount" ? w.target.amount
                                                       : w.target.currency;
                field = std::move(*text);
            }
        } else if (key == "began") {
            const auto [time, rest] = split(value);
            const auto t = number_of(time);
            auto p = price(rest);
            // Both halves must be good before either is stored, so a bad line leaves the watch as
            // it was.
            ok = t && p;
            if (ok) {
                w.began = *t;
                w.first = std::move(*p);
            }
        } else if (key == "last" || key == "seen" || key == "below") {
            auto p = price(value);
            ok = p.has_value();
            if (ok) (key == "last" ? w.last : key == "seen" ? w.seen : w.below.emplace()) = std::move(*p);
        } else {
            bad(number, "is not one the program writes");
            return;
        }
        if (ok) {
            block_->keys.emplace_back(key);
        } else {
            bad(number, "holds a value the program does not write");
        }
    }

    // In take the parameter `number` hides the function of that name; this wrapper can still be
    // called there.
    static std::optional<std::int64_t> number_of(std::string_view s) { return number(s); }

    // Needs an open block. It is moved out and block_ reset before anything is tested, so each
    // early return leaves the reader between blocks, ready for the next watch.
    void close_block() {
        Block b = std::move(*block_);
        block_.reset();
        const auto has = [&](const char* key) { return std::find(b.keys.begin(), b.keys.end(), key) != b.keys.end(); };
        // "began" brings the first price with it, on which the fallbacks below rest. A watch that
        // lacks one of these keys is left out together with its history.
        for (const char* key : {"shop", "page", "text", "row", "amount", "currency", "began"}) {
            if (has(key)) continue;
            unread("the watch that begins on line " + std::to_string(b.line) + " has no " + key);
            return;
        }
        // `last` is filled before `seen`, which falls back on it. With began at 11334 and neither
        // line present both become 11334; with only last at 11000, seen becomes 11000.
        if (!has("last")) b.watch.last = b.watch.first;
        if (!has("seen")) b.watch.seen = b.watch.last;
        // The program watches a line once: a second block of it is someone
        // else's, and which history is the line's cannot be told.
        for (std::size_t i = 0; i < out_.watches.size(); ++i) {
            if (out_.watches[i].target != b.watch.target) continue;
            unread("the watch that begins on line " + std::to_string(b.line) + " is the one that begins on line " +
                   std::to_string(lines_[i]) + " again");
            return;
        }
        out_.watches.push_back(std::move(b.watch));
        lines_.push_back(b.line);
    }

    WatchFileContents out_;
    std::vector<std::size_t> lines_;  // where each watch of out_ began
    std::optional<Block> block_;
};

}  // namespace

WatchFileContents parse_watch_file(std::string_view bytes) { return Reader().read(bytes); }

// The total is counted with the same functions that write the text, so it stays the exact size
// while things are dropped. The caller's watches are changed: afterwards they hold just what the
// text holds.
std::string watch_file_bytes(int check_minutes, std::vector<Watch>& watches) {
    const std::string top = std::string(header) + "\nevery " + std::to_string(check_minutes) + "\n";
    std::uint64_t total = top.size();
    std::vector<std::uint64_t> heads;
    for (const Watch& w : watches) {
        heads.push_back(head_lines(w).size() + 4);  // with "end\n"
        total += heads.back();
        for (const Check& c : w.history) total += check_line(c).size();
    }
    // Too large: the oldest checks of the longest histories go, down to one
    // check a watch, then the last ones too; the watches themselves only if
    // even they do not fit, the latest first.
    for (std::size_t keep : {std::size_t{1}, std::size_t{0}}) {
        // With histories of 5 and 3 checks the longer one gives up two, then they take turns, as
        // max_element picks the earlier of equals.
        while (total > watch_file_limit) {
            const auto longest = std::max_element(watches.begin(), watches.end(), [](const Watch& a, const Watch& b) {
                return a.history.size() < b.history.size();
            });
            if (longest == watches.end() || longest->history.size() <= keep) break;
            total -= check_line(longest->history.front()).size();
            longest->history.pop_front();
        }
    }
    // If the text is still too large here, the histories are empty, so the last entry of heads is
    // all that the last watch takes up.
    while (total > watch_file_limit && !watches.empty()) {
        total -= heads.back();
        heads.pop_back();
        watches.pop_back();
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(total));
    out += top;
    for (const Watch& w : watches) {
        out += head_lines(w);
        for (const Check& c : w.history) out += check_line(c);
        out += "end\n";
    }
    return out;
}

WatchFileContents read_watch_file(KeptFile& file, const ReadFileOps& ops) {
    KeptFileBytes got = file.read(watch_file_limit, "watch file", ops);
    WatchFileContents contents = parse_watch_file(got.bytes);
    if (got.unread) contents.unread = std::move(got.unread);
    // The parser's reason is not known to the file until it is remembered here. Without this a
    // save would have no record that part of the file was not understood.
    if (contents.unread && !file.what_was_read().unread) file.remember({got.stamp, contents.unread});
    return contents;
}

// `watches` is trimmed to the size limit before the save is tried, so it may have lost checks even
// when the outcome is declined or failed.
SaveResult save_watch_file(KeptFile& file, int check_minutes, std::vector<Watch>& watches, const SaveFileOps& ops) {
    // Nobody to ask: the program saves by itself, after each round.
    return file.save(
        watch_file_bytes(check_minutes, watches), [](SaveStep) { return false; }, ops);
}

}  // namespace orvanta
