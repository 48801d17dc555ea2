// The GTK line printer: real pages (exported to PDF and read back) and the
// check for a printer that keeps a dialog-less print from waiting for ever.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "lists/gtk_line_printer.hpp"
#include "lists/list_printing.hpp"
#include "lists/trade_wish_page.hpp"
#include "support/temp_folder.hpp"
#include "support/ui_wait.hpp"

namespace fs = std::filesystem;

namespace {

// Returns what the command writes to standard output; its error output and exit status are not
// kept. If popen fails the pipe is null, the loop is skipped and the result is empty, which the
// callers' checks then report.
std::string run(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    char buf[4096];
    while (pipe && std::fgets(buf, sizeof buf, pipe.get())) out += buf;
    return out;
}

// Only the virtual "Print to File" printer, whatever the machine has.
class OnlyVirtualPrinters {
public:
    OnlyVirtualPrinters() {
        // g_object_get hands over a newly allocated string, so the destructor has to free it. The
        // settings object is shared by the whole process; without the restore, later tests would
        // see only the file backend.
        g_object_get(gtk_settings_get_default(), "gtk-print-backends", &saved_, nullptr);
        g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
    }
    ~OnlyVirtualPrinters() {
        g_object_set(gtk_settings_get_default(), "gtk-print-backends", saved_, nullptr);
        g_free(saved_);
    }

private:
    gchar* saved_ = nullptr;
};

}  // namespace

TEST(ListPrinter, PrintsEveryLineInOrderOnAsManyPagesAsItNeeds) {
    std::vector<std::string> lines = orvanta::list_print_lines(orvanta::wish_print_heading, {""});
    for (int i = 1; i < 130; ++i) lines.push_back("entry " + std::to_string(i));
    // One entry becomes accented letters, a symbol, quotes and a comma, so the comparison below
    // also covers UTF-8 on its way through the PDF.
    lines[60] = "Ünïcødé ✓ \"quoted\", commas";
    const orvanta::test::TempFolder folder;
    const fs::path pdf = folder / "list.pdf";
    const orvanta::PrintResult result = orvanta::GtkLinePrinter(pdf).print(lines);
    ASSERT_TRUE(result.printed) << result.problem;

    const std::string text = run("pdftotext -enc UTF-8 '" + pdf.string() + "' -");
    std::vector<std::string> read_back;
    int page_breaks = 0;
    std::size_t start = 0;
    // pdftotext ends each page with a form feed, which therefore stands at the start of the next
    // page's first line. The one after the last page has no newline behind it and is not counted:
    // "a\n\fb\n\f" gives one break for two pages. Blank lines are dropped.
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = text.substr(start, nl - start);
        for (; !line.empty() && line[0] == '\f'; line.erase(0, 1)) ++page_breaks;
        if (!line.empty()) read_back.push_back(line);
    }
    EXPECT_EQ(read_back, lines);
    EXPECT_GE(page_breaks, 1);  // 130 lines do not fit one page
    const std::string info = run("pdfinfo '" + pdf.string() + "'");
    const auto pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // "Pages:" is six characters long, and stoi skips the spaces before the number.
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), page_breaks + 1) << info;
}

TEST(ListPrinter, WithNoPrinterItSaysSoInsteadOfWaiting) {
    OnlyVirtualPrinters no_printer;
    EXPECT_FALSE(orvanta::find_real_printer());
    const orvanta::PrintResult result = orvanta::GtkLinePrinter().print({"MY WISH LIST", "apple"});
    EXPECT_FALSE(result.printed);
    EXPECT_NE(result.problem.find("no printer"), std::string::npos) << result.problem;
}

// The page's own PRINT, with the page's own printer.
TEST(ListPrinter, PrintButtonWithNoPrinterTellsTheUser) {
    // Declared before the page, so it is destroyed after it and the page never sees the restored
    // setting.
    OnlyVirtualPrinters no_printer;
    const orvanta::test::TempFolder folder;
    orvanta::TradeWishPage page(folder);
    std::vector<std::string> messages;
    page.set_message_sink([&](const std::string& m) { messages.push_back(m); });
    page.load_lists();
    ASSERT_TRUE(orvanta::test::wait_until([&] { return !page.loading(); }));
    page.Command26.clicked();
    // An assertion, because messages[0] is read next.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("no printer"), std::string::npos) << messages[0];
}
