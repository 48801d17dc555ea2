/*
 * Prints a list through a Gtk::PrintOperation, either on a real printer looked up first or into a
 * PDF file, and turns the outcome into a PrintResult. GTK calls the operation once to measure the
 * lines and split them into pages, then once per page to draw. Drawing relies on the heights and
 * page starts kept from measuring, so both passes take their layout from the same helper.
 */
#include "lists/gtk_line_printer.hpp"

#include <gtk/gtkunixprint.h>
#include <gtkmm/printoperation.h>
#include <gtkmm/printsettings.h>
#include <pangomm/fontdescription.h>
#include <pangomm/layout.h>

namespace orvanta {

namespace {

constexpr const char* print_font = "Sans 10";

// Pango counts in 1/1024 of a unit, so a page 500 points wide gives a layout width of 512000. A
// word too long for a row is broken inside.
Glib::RefPtr<Pango::Layout> line_layout(const Glib::RefPtr<Gtk::PrintContext>& ctx) {
    auto layout = ctx->create_pango_layout();
    layout->set_font_description(Pango::FontDescription(print_font));
    layout->set_width(static_cast<int>(ctx->get_width() * PANGO_SCALE));
    layout->set_wrap(Pango::WRAP_WORD_CHAR);
    return layout;
}

// The height covers all rows a wrapped line takes: 30720 Pango units give 30 points.
double layout_height(const Glib::RefPtr<Pango::Layout>& layout) {
    int w = 0, h = 0;
    layout->get_size(w, h);
    return static_cast<double>(h) / PANGO_SCALE;
}

// One document: measured in begin-print, drawn page by page.
class LinesOperation : public Gtk::PrintOperation {
public:
    explicit LinesOperation(const std::vector<std::string>& lines) : lines_(lines) {
        // Page sizes then come in points, as the measured heights do, so the two can be compared.
        set_unit(Gtk::UNIT_POINTS);
        set_show_progress(false);
        set_job_name("Orvanta list");
    }

protected:
    void on_begin_print(const Glib::RefPtr<Gtk::PrintContext>& ctx) override {
        auto layout = line_layout(ctx);
        heights_.clear();
        heights_.reserve(lines_.size());
        for (const auto& line : lines_) {
            layout->set_text(line);
            heights_.push_back(layout_height(layout));
        }
        starts_ = page_starts(heights_, ctx->get_height());
        set_n_pages(static_cast<int>(starts_.size()));
    }

    void on_draw_page(const Glib::RefPtr<Gtk::PrintContext>& ctx, int page) override {
        const auto cr = ctx->get_cairo_context();
        auto layout = line_layout(ctx);
        const std::size_t first = starts_.at(page);
        const std::size_t end = page + 1 < static_cast<int>(starts_.size()) ? starts_[page + 1] : lines_.size();
        double y = 0;
        for (std::size_t i = first; i < end; ++i) {
            layout->set_text(lines_[i]);
            cr->move_to(0, y);
            layout->show_in_cairo_context(cr);
            y += heights_[i];
        }
    }

private:
    // Not a copy: the caller's vector must outlive the run.
    const std::vector<std::string>& lines_;
    std::vector<double> heights_;
    std::vector<std::size_t> starts_;
};

}  // namespace

std::optional<std::string> find_real_printer() {
    struct Found {
        std::optional<std::string> name;
        bool is_default = false;
    } found;
    // The final TRUE makes the call wait until the listing ends, so the callback can write to this
    // local.
    gtk_enumerate_printers(
        [](GtkPrinter* printer, gpointer data) -> gboolean {
            auto& f = *static_cast<Found*>(data);
            if (gtk_printer_is_virtual(printer)) return FALSE;
            const bool is_default = gtk_printer_is_default(printer);
            if (!f.name || is_default) f = {gtk_printer_get_name(printer), is_default};
            return is_default;  // enough once the default one is known
        },
        &found, nullptr, TRUE);
    return found.name;
}

PrintResult GtkLinePrinter::print(const std::vector<std::string>& lines) {
    auto op = Glib::RefPtr<LinesOperation>(new LinesOperation(lines));
    auto action = Gtk::PRINT_OPERATION_ACTION_PRINT;
    if (pdf_file_) {
        op->set_export_filename(pdf_file_->string());
        action = Gtk::PRINT_OPERATION_ACTION_EXPORT;
    } else {
        // Without a print service a dialog-less print never returns: look first.
        const auto printer = find_real_printer();
        if (!printer)
            return {false,
                    "The list was not printed: no printer is installed.\n"
                    "Set up a printer and press PRINT again."};
        auto settings = Gtk::PrintSettings::create();
        // Names the printer just found, so the job goes to the one that was checked.
        settings->set_printer(*printer);
        op->set_print_settings(settings);
    }
    try {
        // Any result but APPLY, a cancelled run included, is reported as not printed.
        if (op->run(action) == Gtk::PRINT_OPERATION_RESULT_APPLY) return {true, {}};
        return {false, "The list was not printed: the printer did not accept the document."};
    } catch (const Glib::Error& e) {
        return {false, "The list was not printed: " + e.what()};
    }
}

}  // namespace orvanta
