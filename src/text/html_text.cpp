/*
 * Escapes text for element content and quoted attribute values alike.
 */
#include "text/html_text.hpp"

namespace orvanta {

// Adds to what out already holds; text must not view out itself, whose buffer may move as it
// grows.
void append_html_escaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            // Text already escaped is escaped again: "&lt;" becomes "&amp;lt;".
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
}

std::string html_escaped(std::string_view text) {
    std::string out;
    append_html_escaped(out, text);
    return out;
}

}  // namespace orvanta
