#pragma once
// LinePrinter on Gtk::PrintOperation: lines laid out with Pango, one below
// the other, wrapped at the page's width, a new page when one is full.
#include <filesystem>
#include <optional>
#include <string>

#include "lists/list_printing.hpp"

namespace orvanta {

class GtkLinePrinter : public LinePrinter {
public:
    // To the system's default printer, with no dialog.
    GtkLinePrinter() = default;
    // Into a PDF file instead of a printer.
    explicit GtkLinePrinter(std::filesystem::path pdf_file) : pdf_file_(std::move(pdf_file)) {}

    PrintResult print(const std::vector<std::string>& lines) override;

private:
    std::optional<std::filesystem::path> pdf_file_;
};

// The printer a dialog-less print would use: the default one, else the first
// real one; virtual printers (Print to File) do not count. None without a
// print service, where a dialog-less print would wait for ever.
std::optional<std::string> find_real_printer();

}  // namespace orvanta
