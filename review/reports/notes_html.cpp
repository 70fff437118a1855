/*
 * Builds one HTML page from a parsed export document, appending to a string from top to bottom.
 * Each shot object in "shots" becomes a block with its heading, status, notes and then a grid of
 * picture cards. Pictures come through the caller's loader and are embedded as base64 data URIs,
 * so the page refers to no picture files. Values read from the document are taken through the
 * ShotText and ShotInteger helpers, so an absent or mistyped field falls back instead of stopping
 * the page.
 */
#include <nlohmann/json.hpp>

#include "foundation/base64.h"
#include "foundation/text.h"
#include "model/decision_status.h"
#include "review/reports/html_text.h"
#include "review/reports/notes_files.h"

namespace {

using nlohmann::json;

// Every rule after the body's font, which is the shared stack.
constexpr const char* kStyle =
    ";background:#fff;color:#222;margin:32px}"
    "h1{font-size:22px;margin:0 0 24px}"
    ".shot{border-left:5px solid #4da6ff;padding:12px 16px;margin:0 0 28px;page-break-inside:avoid}"
    ".head{display:flex;align-items:center;gap:14px}"
    ".name{font-size:18px;font-weight:bold}"
    ".status{padding:2px 8px;border-radius:4px;font-size:13px;font-weight:bold}"
    ".s0{background:#ffe0b2}.s1{background:#c8e6c9}.s2{background:#ffcdd2}"
    ".by{color:#666;font-size:13px}"
    ".note{white-space:pre-wrap;background:#f4f4f4;padding:10px;border-radius:6px;margin:10px 0}"
    ".grid{display:flex;flex-wrap:wrap;gap:14px}"
    ".card{width:420px;max-width:100%;page-break-inside:avoid}"
    ".card img{width:100%;border-radius:4px}"
    ".cap{font-size:13px;color:#444}";

std::string WriteHtmlImageCard(const NotesPictureLoader& loader, const std::string& file, const std::string& caption) {
    std::string card = "<div class=\"card\">";
    std::string bytes;
    // The order matters: the name is checked before the loader is asked, so a name with a path in
    // it never reaches the loader, and an empty loader is never called.
    const bool usable = IsPlainFileName(file) && loader && loader(file, bytes);
    const std::string type = ImageMimeOfName(file);
    // A picture whose header claims a huge size is never embedded; the header
    // is read for the kinds a PDF decodes, so both reports show the same ones.
    const NotePictureKind* kind = NotePictureKindOfFileName(file);
    const bool measured = kind != nullptr && kind->pdf != NotePdfImage::kNotShown;
    // Kinds a PDF does not show have no header check here, so only their byte count is limited.
    const bool fits = measured ? NotePictureFits(bytes) : bytes.size() <= static_cast<size_t>(kMaxNotePictureBytes);
    if (usable && fits) {
        // A kind without an image media type is still embedded, as a generic download link instead
        // of an img.
        const std::string uri = "data:" + (type.empty() ? std::string("application/octet-stream") : type) + ";base64," +
                                Base64Encode(bytes);
        if (!type.empty()) card += "<img alt=\"" + HtmlEscape(caption) + "\" src=\"" + uri + "\">";
        else
            card += "<a download=\"" + HtmlEscape(file) + "\" href=\"" + uri + "\">" + HtmlEscape(file) + "</a>";
    } else {
        card += "<em>missing</em>";
    }
    return card + "<div class=\"cap\" dir=\"auto\">" + HtmlEscape(caption) + "</div></div>\n";
}

// The number picks both the style class (s0, s1, s2) and the icon. Matching is exact, so an empty
// or unknown status gets 0, while an unknown one still shows its own text.
int32_t StatusIndex(const std::string& status) {
    if (status == "Approved") return 1;
    return status == "Not Approved" ? 2 : 0;
}

void WriteShot(std::string& out, const json& shot, const NotesPictureLoader& loader) {
    const std::string status = ShotText(shot, "status");
    const int32_t index = StatusIndex(status);
    out += "<div class=\"shot\"><div class=\"head\"><span class=\"name\">" + HtmlEscape(ShotText(shot, "name")) +
           "</span><span class=\"status s" + std::to_string(index) + "\">" +
           StatusIconSvg(static_cast<uint32_t>(index), 13, "currentColor") + " " +
           HtmlEscape(status.empty() ? "Pending" : status) + "</span>";
    const std::string decided = ShotText(shot, "decided_by");
    if (!decided.empty()) out += "<span class=\"by\">" + HtmlEscape(decided) + "</span>";
    out += "</div>\n";
    const std::string note = ShotText(shot, "note");
    if (!note.empty()) {
        const std::string range = ShotRangeText(shot);
        // The first argument is markup, so the range is escaped here, while the note goes in raw.
        // A range of 1001-1010 puts "1001-1010 · " before the note.
        out += "<div class=\"note\">" + HtmlParagraphs(range.empty() ? "" : HtmlEscape(range + " \xC2\xB7 "), note) +
               "</div>\n";
    }
    // The key is tested first because operator[] on a const json must not be used with an absent
    // key.
    if (shot.contains("guest_notes") && shot["guest_notes"].is_array())
        for (const json& guest : shot["guest_notes"])
            if (guest.is_object() && !ShotText(guest, "text").empty())
                out += "<div class=\"note\">" +
                       HtmlParagraphs("<strong><bdi>" + HtmlEscape(ShotText(guest, "author")) + "</bdi>:</strong> ",
                                      ShotText(guest, "text")) +
                       "</div>\n";
    // Cards are gathered first, attachments before frames, so a shot without any gets no empty
    // grid.
    std::string cards;
    if (shot.contains("attachments") && shot["attachments"].is_array())
        for (const json& image : shot["attachments"])
            if (image.is_object())
                cards += WriteHtmlImageCard(loader, ShotText(image, "image"), ShotText(image, "name"));
    if (shot.contains("frames") && shot["frames"].is_array())
        for (const json& frame : shot["frames"]) {
            if (!frame.is_object()) continue;
            // Without "display_frame" the caption uses "frame", then 0: a record holding only
            // frame 24 reads "Frame 24".
            const int64_t display = ShotInteger(frame, "display_frame", ShotInteger(frame, "frame", 0));
            cards += WriteHtmlImageCard(loader, ShotText(frame, "image"), "Frame " + std::to_string(display));
        }
    if (!cards.empty()) out += "<div class=\"grid\">\n" + cards + "</div>\n";
    out += "</div>\n";
}

}  // namespace

std::string WriteNotesHtml(const json& document, const NotesPictureLoader& loader, const NotesHtmlOptions& options) {
    const std::string title = HtmlEscape(NotesPageTitle(options));
    // The font stack is set between the opened body rule and kStyle, whose leading ";" and first
    // "}" finish that rule.
    std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                      "</title><style>body{font-family:" + std::string(kHtmlFontStack) + kStyle +
                      "</style></head><body>\n<h1>" + title + "</h1>\n";
    // Without a "shots" array the page is still complete, holding just its title.
    if (document.is_object() && document.contains("shots") && document["shots"].is_array())
        for (const json& shot : document["shots"])
            if (shot.is_object()) WriteShot(out, shot, loader);
    return out + "</body></html>\n";
}
