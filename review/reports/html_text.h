#pragma once
// Text made safe for HTML reports: escaped characters and percent-encoded
// file names in src and href.
#include <string>
#include <string_view>

// The font stack of every HTML text the program writes: the faces a Linux
// desk has first (DejaVu for Latin, Greek and Cyrillic, Noto CJK for Chinese
// and Japanese), the generic family last.
inline constexpr std::string_view kHtmlFontStack =
    "'DejaVu Sans','Noto Sans','Noto Sans CJK JP',Helvetica,Arial,sans-serif";

// & < > " ' become entities; every other byte is copied (UTF-8 passes).
std::string HtmlEscape(std::string_view text);

// Every byte outside ASCII letters, digits and "-._~" as %XX, so a file
// name with blanks, "#", "?" or non-ASCII letters still finds its file.
std::string PercentEncodeFileName(std::string_view name);

// A note's paragraphs as blocks, each set in the direction of its own first
// strong letter (a Hebrew paragraph against the right edge, as the PDF sets
// it), escaped, `lead_html` before the first and read in its direction: an
// element's own "auto" would take an author's name before it for the note's.
std::string HtmlParagraphs(std::string_view lead_html, std::string_view text);
