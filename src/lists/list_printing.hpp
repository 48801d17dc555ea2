#pragma once
// What PRINT sends to the printer, and the printer seen as lines in, one
// result out. Plain C++: the GTK printer implements LinePrinter.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

inline constexpr const char* trade_print_heading = "ITEMS TO TRADE";
inline constexpr const char* wish_print_heading = "MY WISH LIST";

// The printed lines of a list: the heading, then the entries in list order.
// The empty entry that a list read from an empty or missing file starts with
// is left out when it is at position 0; a real first entry is printed. An
// entry with line breaks prints as several lines, so that every element of
// the result is one line on paper.
std::vector<std::string> list_print_lines(std::string_view heading, const std::vector<std::string>& entries);

struct PrintResult {
    bool printed = false;
    std::string problem;  // when not printed: a sentence for the user
};

class LinePrinter {
public:
    virtual ~LinePrinter() = default;
    // One document holding these lines, one below the other, from the top of
    // the first page; a new page where one runs out of room.
    virtual PrintResult print(const std::vector<std::string>& lines) = 0;
};

// Index of the first line of each page, for lines of these heights on pages
// `page_height` high. A line taller than a page gets a page of its own.
std::vector<std::size_t> page_starts(const std::vector<double>& line_heights, double page_height);

}  // namespace orvanta
