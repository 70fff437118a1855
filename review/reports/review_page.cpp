/*
 * Builds the review's HTML page as one string: a container per row with its status, notes, note
 * images and drawn frames, the strokes laid over each frame as SVG. BuildReviewPage walks the rows
 * and the flat list of picture slots side by side with a single cursor, so the slots must come in
 * row order. Stroke points are fractions of the picture and are scaled by the size given for its
 * slot. File names in links are percent-encoded and then escaped, while names and notes are passed
 * through the HTML text helpers. No state is kept between calls.
 */
#include "review/reports/review_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "model/decision_status.h"
#include "model/note_picture_kinds.h"
#include "review/reports/html_text.h"

namespace {

// The class names are repeated in the markup written by StatusBlock, WriteNoteImages, DrawingsSvg
// and BuildReviewPage, so a change here must be made there too. The relative position of .media is
// what the overlay and the frame label are placed against.
constexpr const char* kReviewPageStyle =
    "body{font-family:sans-serif;background:#222;color:#eee;margin:40px}"
    "h1{color:#4da6ff;margin-bottom:40px}"
    ".shot-container{margin-bottom:40px;padding:20px;background:#2a2a2a;border-radius:12px;"
    "border-left:6px solid #4da6ff}"
    ".shot-header{display:flex;align-items:center;margin-bottom:15px}"
    ".shot-title{font-size:24px;color:#fff;font-weight:bold;margin-right:20px}"
    ".shot-status{padding:4px 8px;border-radius:4px;font-weight:bold;font-size:14px}"
    ".status-pending{background:#ff9800;color:#000}"
    ".status-approved{background:#4caf50;color:#fff}"
    ".status-rejected{background:#f44336;color:#fff}"
    ".general-note{background:#333;color:#ccc;padding:15px;border-radius:8px;margin-bottom:20px;"
    "white-space:pre-wrap}"
    ".frames-grid{display:flex;flex-wrap:wrap;gap:20px}"
    ".frame-card{background:#333;padding:10px;border-radius:8px;width:400px}"
    ".media{position:relative;cursor:pointer}"
    ".media img{width:100%;border-radius:4px}"
    ".svg-overlay{position:absolute;top:0;left:0;width:100%;height:100%;pointer-events:none}"
    "#modal{display:none;position:fixed;top:0;left:0;width:100%;height:100%;background:rgba(0,0,0,0.9);"
    "z-index:999;justify-content:center;align-items:center;cursor:zoom-out}"
    "#modal .media-clone{position:relative;max-width:90%;max-height:90%;display:flex;justify-content:center}"
    "#modal img{max-width:100%;max-height:90vh;object-fit:contain}";

constexpr const char* kLabelStyle =
    "position:absolute;bottom:10px;left:10px;background:rgba(0,0,0,0.7);padding:5px 10px;border-radius:4px;"
    "font-weight:bold;color:white;pointer-events:none";

// Six significant digits without trailing zeros: 960.0 gives "960" and 1234.5678 gives "1234.57".
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Channels are taken as 0 to 1 and cut, not rounded: 0.5 gives 127. Alpha is not part of the
// colour; StrokeSvg writes it as the opacity.
std::string Rgb(const Stroke& stroke) {
    auto channel = [](float v) { return std::to_string(static_cast<int>(v * 255.0f)); };
    return "rgb(" + channel(stroke.color[0]) + "," + channel(stroke.color[1]) + "," + channel(stroke.color[2]) + ")";
}

// Index 0 and any index not listed use the plain sans-serif family.
const char* FontFamily(int32_t index) {
    switch (index) {
        case 1: return "Arial, sans-serif";
        case 2: return "'Times New Roman', Times, serif";
        case 3: return "Consolas, 'Courier New', monospace";
        default: return "sans-serif";
    }
}

// The text's x stays at the stroke's first point and only the anchor changes: 1 and 3 centre the
// text on it, 2 ends it there, any other value starts it there.
const char* TextAnchor(int32_t alignment) {
    if (alignment == 1 || alignment == 3) return "middle";
    return alignment == 2 ? "end" : "start";
}

// Needs at least one point, since text reads p[0] unchecked; DrawingsSvg sees to that. A point of
// 0.5, 0.25 on a 1920 x 1080 picture lands at 960, 270, while the stroke's size is used unscaled.
// An arrow or shape with a single point, or an unknown type, gives an empty string.
std::string StrokeSvg(const Stroke& stroke, double w, double h) {
    const std::string colour = Rgb(stroke), opacity = Number(stroke.color[3]), size = Number(stroke.size);
    const auto& p = stroke.points;
    std::ostringstream out;
    if (stroke.type == kStrokeBrush) {
        out << "<polyline points=\"";
        for (const StrokePoint& point : p) out << Number(point.x * w) << "," << Number(point.y * h) << " ";
        out << "\" fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"" << size << "\" opacity=\"" << opacity
            << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
    } else if (stroke.type == kStrokeText) {
        std::istringstream lines(stroke.text);
        std::string line;
        for (int i = 0; std::getline(lines, line); ++i) {
            out << "<text x=\"" << Number(w * p[0].x) << "\" y=\"" << Number(i * stroke.size * 3.0 + h * p[0].y)
                << "\" font-size=\"" << Number(stroke.size * 3.0) << "\" fill=\"" << colour << "\" opacity=\""
                << opacity << "\" font-family=\"" << FontFamily(stroke.font_idx) << "\" font-weight=\""
                << (stroke.is_bold ? "bold" : "normal") << "\" font-style=\""
                << (stroke.is_italic ? "italic" : "normal") << "\" text-anchor=\"" << TextAnchor(stroke.alignment)
                << "\" dominant-baseline=\"hanging\">" << HtmlEscape(line) << "</text>";
        }
    } else if (stroke.type == kStrokeArrow && p.size() >= 2) {
        // Only the first and last points count; whatever lies between them is ignored. An arrow of
        // size 4 from 0,0 to 100,0 has its shaft end at 96 and its head run from 100,0 back to
        // about 91.2, 4.8 to either side.
        const double x1 = p.front().x * w, y1 = p.front().y * h, x2 = p.back().x * w, y2 = p.back().y * h;
        const double a = std::atan2(y2 - y1, x2 - x1), length = 2.5 * stroke.size;
        double tip_x = x2, tip_y = y2;
        // The shaft stops one stroke width short of the tip, or its round cap would show past the
        // head's point. An arrow no longer than that keeps its full shaft, which would otherwise
        // shrink to nothing or turn round.
        if (std::hypot(x2 - x1, y2 - y1) > stroke.size) {
            tip_x = x2 - std::cos(a) * stroke.size;
            tip_y = y2 - std::sin(a) * stroke.size;
        }
        out << "<line x1=\"" << Number(x1) << "\" y1=\"" << Number(y1) << "\" x2=\"" << Number(tip_x) << "\" y2=\""
            << Number(tip_y) << "\" stroke=\"" << colour << "\" stroke-width=\"" << size << "\" opacity=\"" << opacity
            << "\" stroke-linecap=\"round\"/>";
        out << "<polygon points=\"" << Number(x2) << "," << Number(y2) << " " << Number(x2 - std::cos(a - 0.5) * length)
            << "," << Number(y2 - std::sin(a - 0.5) * length) << " " << Number(x2 - std::cos(a + 0.5) * length) << ","
            << Number(y2 - std::sin(a + 0.5) * length) << "\" fill=\"" << colour << "\" opacity=\"" << opacity
            << "\"/>";
    } else if (stroke.type == kStrokeShape && p.size() >= 2) {
        const double x1 = p.front().x * w, y1 = p.front().y * h, x2 = p.back().x * w, y2 = p.back().y * h;
        const std::string look =
            "fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + size + "\" opacity=\"" + opacity + "\"/>";
        // The two points are the ends of the circle's diameter: 0,0 and 30,40 give centre 15,20
        // and radius 25. Every shape type other than 0 is drawn so.
        if (stroke.shape_type != 0) {
            out << "<circle cx=\"" << Number((x1 + x2) / 2) << "\" cy=\"" << Number((y1 + y2) / 2) << "\" r=\""
                << Number(std::hypot(x2 - x1, y2 - y1) / 2) << "\" " << look;
        } else {
            // The smaller coordinate and the absolute difference let the rectangle be drawn from
            // any corner; SVG does not accept a negative width or height.
            out << "<rect x=\"" << Number(std::min(x1, x2)) << "\" y=\"" << Number(std::min(y1, y2)) << "\" width=\""
                << Number(std::fabs(x2 - x1)) << "\" height=\"" << Number(std::fabs(y2 - y1)) << "\" " << look;
        }
    }
    return out.str();
}

// Any status but 1 and 2 gets the pending colours. A negative one uses icon 0, as the icon takes
// an unsigned number, while the label is asked for with the status unchanged.
std::string StatusBlock(int32_t status) {
    const char* css = status == 1 ? "status-approved" : status == 2 ? "status-rejected" : "status-pending";
    return "<div class='shot-status " + std::string(css) + "'>" +
           StatusIconSvg(static_cast<uint32_t>(status >= 0 ? status : 0), 14, "currentColor") + " " +
           DecisionStatusLabel(status) + "</div>";
}

// A type that is not known, or known but not for display in HTML, is offered as a link instead.
bool ShownAsPicture(const std::string& type) {
    const NotePictureKind* kind = NotePictureKindOfMime(type);
    return kind != nullptr && kind->shown_in_html;
}

// `copied` may be shorter than the row's image list, as after a stopped export: images past its
// end are shown as missing, like those whose copy failed. A row without images writes no grid.
void WriteNoteImages(std::ostream& out, const PlaylistItem& row, uint64_t n, const std::vector<bool>& copied) {
    const std::vector<NoteAttachment> images = TrackerNotePictures(row);
    if (images.empty()) return;
    const std::string name = ReviewRowName(row);
    out << "    <div class='frames-grid'>\n";
    for (std::size_t k = 0; k < images.size(); ++k) {
        const std::string file = NoteImageFileName(name, n, static_cast<int32_t>(k + 1), images[k]);
        // Encoded for the address first and then escaped for the markup around it. The name shown
        // as the link's text is escaped only, so it stays readable.
        const std::string href = HtmlEscape(PercentEncodeFileName(file));
        out << "      <div class='frame-card'>";
        if (k < copied.size() && copied[k] && ShownAsPicture(images[k].content_type))
            out << "<div class='media' onclick='openModal(this)'><img src='" << href << "'></div>";
        else if (k < copied.size() && copied[k])
            out << "<a href='" << href << "'>" << HtmlEscape(file) << "</a>";
        else
            out << "<em>missing</em>";
        out << "<div>" << HtmlEscape(images[k].name) << "</div></div>\n";
    }
    out << "    </div>\n";
}

}  // namespace

// At most two names are written out: Ann, Bo, Cy and Di give "Ann, Bo +2". An empty list gives an
// empty string.
std::string JoinAuthorNames(const std::vector<std::string>& names) {
    std::string joined;
    for (std::size_t i = 0; i < names.size() && i < 2; ++i) joined += (i ? ", " : "") + names[i];
    if (names.size() > 2) joined += " +" + std::to_string(names.size() - 2);
    return joined;
}

// Each part starts with " - " so that it can follow the frame number directly, and a part with
// nothing to say is left out. The result is plain text that the caller has to escape.
std::string FrameCardLabelSuffix(const std::vector<Stroke>& strokes) {
    std::string suffix;
    std::vector<std::string> authors;
    for (const AuthorStamp& author : FrameDrawingAuthors(strokes)) authors.push_back(author.name);
    if (!authors.empty()) suffix += " - " + JoinAuthorNames(authors);
    int32_t hold = 1;
    std::vector<Stroke> proposals;
    for (const Stroke& stroke : strokes) {
        // The longest hold of the frame's strokes counts: holds of 1, 3 and 2 give "held 3
        // frames". A hold of 1 is not mentioned.
        hold = std::max(hold, stroke.hold);
        if (stroke.proposed) proposals.push_back(stroke);
    }
    if (hold >= 2) suffix += " - held " + std::to_string(hold) + " frames";
    // The proposed strokes were gathered apart so that their authors can be found on their own;
    // when none is found the label says only "proposed".
    if (!proposals.empty()) {
        std::vector<std::string> proposers;
        for (const AuthorStamp& author : FrameDrawingAuthors(proposals)) proposers.push_back(author.name);
        suffix += proposers.empty() ? " - proposed" : " - proposed by " + JoinAuthorNames(proposers);
    }
    return suffix;
}

// The viewBox is in picture pixels while the style stretches the element over the whole image, so
// the strokes keep their place at any shown size, enlarged view included.
std::string DrawingsSvg(const std::vector<Stroke>& strokes, int32_t width, int32_t height) {
    std::string svg = "<svg class='svg-overlay' viewBox='0 0 " + std::to_string(width) + " " + std::to_string(height) +
                      "' xmlns='http://www.w3.org/2000/svg'>";
    // Strokes without points are dropped here because StrokeSvg reads the first point without a
    // check.
    for (const Stroke& stroke : strokes)
        if (!stroke.points.empty()) svg += StrokeSvg(stroke, width, height);
    return svg + "</svg>";
}

std::string BuildReviewPage(const ReviewPageInput& input) {
    std::ostringstream out;
    out << "<!DOCTYPE html><html><head><meta charset='utf-8'><style>" << kReviewPageStyle
        << "</style></head><body><h1>Review Notes</h1>\n";
    // The enlarged view is a copy of the clicked box's contents, so drawings and label come along
    // with the picture. The click handler sits on the box itself and is not copied: a click in the
    // enlarged view closes it.
    out << "<div id='modal' onclick=\"this.style.display='none'\"></div>\n"
           "<script>function openModal(el){var m=document.getElementById('modal');"
           "m.innerHTML='<div class=\"media-clone\">'+el.innerHTML+'</div>';m.style.display='flex';}</script>\n";
    // The pointer is used unchecked, so the caller must have set it.
    const std::vector<PlaylistItem>& rows = *input.rows;
    std::size_t slot = 0;
    for (uint64_t n = 0; n < rows.size(); ++n) {
        const PlaylistItem& row = rows[n];
        out << "<div class='shot-container'>\n  <div class='shot-header'>\n    <div class='shot-title'>"
            << HtmlEscape(ReviewRowName(row)) << "</div>\n    " << StatusBlock(row.status) << "\n  </div>\n";
        if (!row.notes.empty())
            out << "  <div class='general-note'><strong>General Note:</strong>" << HtmlParagraphs("", row.notes)
                << "</div>\n";
        // The bdi element keeps a right-to-left author name from moving the colon behind it. Guest
        // notes without text are skipped.
        for (const GuestNote& note : row.guest_notes)
            if (!note.text.empty())
                out << "  <div class='general-note'><strong><bdi>" << HtmlEscape(note.author_name) << "</bdi>:</strong>"
                    << HtmlParagraphs("", note.text) << "</div>\n";
        WriteNoteImages(out, row, n, n < input.copied_images.size() ? input.copied_images[n] : std::vector<bool>{});
        // Slots of rows 0, 0, 2 give row 0 the first two, row 1 none and so no grid, and row 2 the
        // third. A slot out of row order would hold the cursor there, and neither it nor those
        // after it would be shown.
        const std::size_t first = slot;
        while (slot < input.slots.size() && input.slots[slot].row == n) ++slot;
        if (slot > first) {
            out << "  <div class='frames-grid'>\n";
            for (std::size_t s = first; s < slot; ++s) {
                const PictureSlot& picture = input.slots[s];
                // Missing sizes fall back to the same 1920 x 1080 that the export gives a picture
                // it could not make.
                const auto size =
                    s < input.picture_sizes.size() ? input.picture_sizes[s] : std::array<int32_t, 2>{1920, 1080};
                // Throws when the row has no annotation at that frame, so the slots must have been
                // made from these same rows.
                const std::vector<Stroke>& strokes = row.annotations.at(picture.frame).strokes;
                out << "    <div class='frame-card'><div class='media' onclick='openModal(this)'>\n      <img src='"
                    << HtmlEscape(PercentEncodeFileName(picture.file_name)) << "'>\n      "
                    << DrawingsSvg(strokes, size[0], size[1]) << "\n      <div style='" << kLabelStyle << "'>Frame "
                    << picture.display_frame << HtmlEscape(FrameCardLabelSuffix(strokes))
                    << "</div>\n    </div></div>\n";
            }
            out << "  </div>\n";
        }
        out << "</div>\n";
    }
    out << "</body></html>\n";
    return out.str();
}
