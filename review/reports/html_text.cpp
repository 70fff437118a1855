/*
 * Turns plain note text into HTML fragments. HtmlParagraphs cuts the text at newlines, asks
 * DirectionOfParagraph how each piece reads and passes the piece through HtmlEscape, so note text
 * cannot open a tag of its own.
 */
#include "review/reports/html_text.h"

#include <algorithm>
#include <cstdio>

#include "foundation/url_helpers.h"
#include "ui/shaped_line.h"

std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string PercentEncodeFileName(std::string_view name) { return PercentEncodeUnreserved(name); }

std::string HtmlParagraphs(std::string_view lead_html, std::string_view text) {
    std::string blocks;
    // The inclusive bound gives empty text one block and keeps the empty line after a trailing
    // newline: for "a\n", size 2, `at` runs 0, 2, 3 and two blocks come out.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view paragraph = text.substr(at, end - at);
        const bool right_to_left = DirectionOfParagraph(paragraph) == ParagraphDirection::kRightToLeft;
        // `lead_html` goes in unescaped, so the caller must pass finished markup.
        const std::string inside = std::string(at == 0 ? lead_html : "") + HtmlEscape(paragraph);
        blocks += std::string("<div dir=\"") + (right_to_left ? "rtl" : "ltr") + "\">" +
                  (inside.empty() ? "<br>" : inside) + "</div>";
        at = end + 1;
    }
    return blocks;
}
