/*
 * Looks through the arguments in order for a help or version request and hands back the text to
 * print, or nothing when the start should go on.
 */
#include "startup/command_line.hpp"

namespace orvanta {

namespace {
constexpr std::string_view help_text =
    "Usage: orvanta [OPTION]\n"
    "A tabbed web browser for comparing World of Warcraft gold sellers' prices, with a\n"
    "trade list and a wish list of your own.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the name and version and exit\n"
    "\n"
    "GTK's own options (such as --display=DISPLAY) work as in every GTK program.\n"
    "The addresses the program opens are fixed when it is built; see orvanta(1).\n";
}  // namespace

std::optional<std::string> answer_to_options(const std::vector<std::string>& args, std::string_view version) {
    // The first of the two decides, as with any program's options; "--" ends them.
    for (const std::string& arg : args) {
        if (arg == "--") break;
        // Only whole arguments match: "--help=x" or "-hx" is passed over without an error, and the
        // scan goes on to the next one.
        if (arg == "--help" || arg == "-h") return std::string(help_text);
        if (arg == "--version") return "Orvanta " + std::string(version) + "\n";
    }
    return std::nullopt;
}

}  // namespace orvanta
