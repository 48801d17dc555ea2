// Build tool: writes the program's icon for the desktop's icon theme from the
// same drawing as the window icon, as PNGs of the theme's usual sizes and an SVG.
//   orvanta-render-icons OUTPUT_FOLDER ICON_NAME
// gives OUTPUT_FOLDER/hicolor/NxN/apps/ICON_NAME.png and .../scalable/apps/ICON_NAME.svg.
#include <cairo-svg.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "ui/icon_design.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " OUTPUT_FOLDER ICON_NAME\n";
        return 2;
    }
    const std::filesystem::path theme = std::filesystem::path(argv[1]) / "hicolor";
    const std::string name = argv[2];
    try {
        for (const int size : {16, 32, 48, 64, 128, 256}) {
            const auto folder = theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
            std::filesystem::create_directories(folder);
            auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size, size);
            orvanta::draw_program_icon(Cairo::Context::create(surface), size);
            surface->write_to_png((folder / (name + ".png")).string());
        }
        const auto folder = theme / "scalable" / "apps";
        std::filesystem::create_directories(folder);
        {
            auto surface = Cairo::SvgSurface::create((folder / (name + ".svg")).string(), orvanta::icon_design_size,
                                                     orvanta::icon_design_size);
            cairo_svg_surface_set_document_unit(surface->cobj(), CAIRO_SVG_UNIT_PX);  // the design is in pixels
            orvanta::draw_program_icon(Cairo::Context::create(surface), orvanta::icon_design_size);
            surface->finish();
        }
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
