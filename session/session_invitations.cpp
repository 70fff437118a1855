/*
 * Builds invitation texts as plain strings: an HTML mail put together from table fragments, mailto
 * links, and the JSON request for Gmail. Each output has its own encoding step: HTML escaping for
 * names and links in the mail, percent encoding for mailto parts, and line-break removal plus
 * base64url for the Gmail message. The small HTML helpers insert their arguments as given, so
 * escaping is the job of whoever calls them. Sending is left to the caller.
 */
#include "session/session_invitations.h"

#include <nlohmann/json.hpp>

#include "foundation/base64.h"
#include "foundation/url_helpers.h"
#include "review/reports/html_text.h"

namespace {

// The same faces as the notes files, so every letter a name holds has one.
std::string FontRule() { return "font-family:" + std::string(kHtmlFontStack) + ";"; }

// The style follows the font rule, so a font-family given in it would win.
std::string Cell(const std::string& style, const std::string& content) {
    return "<td style=\"" + FontRule() + style + "\">" + content + "</td>";
}

// The label and value go in as markup: the connection link passes a whole table as its value, so
// escaping here would break it. Free text must be escaped before the call.
std::string FactRow(const std::string& padding, const std::string& label, const std::string& value) {
    return "<tr><td style=\"padding:" + padding + ";" + FontRule() +
           "\"><span "
           "style=\"font-size:12px;line-height:16px;color:#8F9FC2;text-transform:uppercase;letter-spacing:1px;\">" +
           label + "</span><br>" + value + "</td></tr>";
}

// Draws the logo from table cells, so it shows without loading an image. The box has columns of
// 21, 3 and 21 pixels, which puts the bar in the centre, in line with the 3-pixel ticks centred
// above and below. Zero font size and line height keep mail programs from stretching the small
// cells.
std::string Mark() {
    const std::string tick =
        "<tr><td style=\"font-size:0;line-height:0;mso-line-height-rule:exactly;\" align=\"center\">"
        "<table cellpadding=\"0\" cellspacing=\"0\"><tr><td width=\"3\" height=\"4\" "
        "style=\"font-size:0;line-height:0;background:#ECEEF0;\"></td></tr></table></td></tr>";
    const std::string box =
        "<tr><td style=\"font-size:0;line-height:0;\"><table cellpadding=\"0\" cellspacing=\"0\" "
        "style=\"border:3px solid #ECEEF0;border-radius:5px;\"><tr>"
        "<td width=\"21\" height=\"33\" style=\"font-size:0;line-height:0;\"></td>"
        "<td width=\"3\" height=\"33\" style=\"font-size:0;line-height:0;background:#ECEEF0;\"></td>"
        "<td width=\"21\" height=\"33\" style=\"font-size:0;line-height:0;\"></td>"
        "</tr></table></td></tr>";
    return "<table class=\"mark\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\" style=\"margin:0 auto 14px "
           "auto;\">" +
           tick + box + tick + "</table>";
}

}  // namespace

// A line break inside a value would end the header and start another: "Ann\r\nBcc: x" becomes the
// single value "AnnBcc: x". Other characters stay as they are.
std::string MailHeaderValue(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

std::string InvitationHtmlBody(const std::string& host_name, const std::string& session_name, const std::string& link) {
    // Two steps for two purposes: SafeHrefLink decides whether the link may be clickable, and
    // HtmlEscape fits the result into the attribute. An empty result leaves out the button further
    // down.
    const std::string href = HtmlEscape(SafeHrefLink(link));
    // Styles are written inline on the elements because many mail programs drop style blocks; the
    // block here only adds the button's hover colour. The tables opened here stay open across the
    // appends below and are closed by the last one, so the order of the pieces matters.
    std::string html =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<style>.button:hover{background:#A4C0FF !important;}</style></head>"
        "<body style=\"margin:0;padding:0;background:#121212;\">"
        "<table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\" style=\"background:#121212;\"><tr>"
        "<td align=\"center\" style=\"padding:40px 10px;\">"
        "<table class=\"container\" width=\"600\" cellpadding=\"0\" cellspacing=\"0\" style=\"max-width:600px;"
        "background:#1E1E1E;border:1px solid #333333;border-radius:12px;\">";
    html +=
        "<tr><td class=\"header\" align=\"center\" style=\"background:#0E1013;padding:30px;border-bottom:1px solid "
        "#1D2127;" +
        FontRule() + "\">" + Mark() +
        "<h1 style=\"margin:0;font-size:28px;line-height:34px;font-weight:600;letter-spacing:0.5px;\">"
        "<span style=\"font-weight:600;color:#ECEEF0;\">Dovrane</span> "
        "<span style=\"font-weight:300;color:#8B939C;\">Review</span></h1>"
        "<div style=\"font-size:13px;line-height:18px;color:#8B939C;text-transform:uppercase;letter-spacing:2px;"
        "margin-top:8px;\">Session Review Invitation</div></td></tr>";
    // This cell stays open around the facts table and the button, and is closed after the
    // paragraph on pasting the link.
    html +=
        "<tr><td class=\"content\" style=\"padding:40px 30px;" + FontRule() + "\">" +
        "<p style=\"margin:0 0 20px 0;font-size:18px;line-height:24px;color:#FFFFFF;\">Hello,</p>"
        "<p style=\"margin:0 0 30px 0;font-size:15px;line-height:24px;color:#B0B0B0;\">You have been invited to join a "
        "collaborative review session in Dovrane Review.</p>"
        "<table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\" style=\"background:#162447;border:1px solid #1F4068;"
        "border-radius:8px;\">";
    const std::string value_style = "<span style=\"font-size:16px;line-height:22px;color:#FFFFFF;font-weight:600;\">";
    html += FactRow("20px 20px 6px 20px", "Session Name", value_style + HtmlEscape(session_name) + "</span>");
    html += FactRow("6px 20px", "Hosted By", value_style + HtmlEscape(host_name) + "</span>");
    html += FactRow(
        "6px 20px 20px 20px", "Connection Link",
        "<table cellpadding=\"0\" cellspacing=\"0\" style=\"margin-top:5px;\"><tr><td style=\"background:#0D1B2A;"
        "padding:8px 12px;border-radius:4px;\"><code style=\"font-family:Consolas,'Courier New',monospace;"
        "font-size:14px;line-height:20px;color:#00BCD4;word-break:break-all;\">" +
            HtmlEscape(link) + "</code></td></tr></table>");
    // Closes the facts table only, so the button and the paragraph below still sit inside the
    // content cell.
    html += "</table>";
    // The link's text above is shown in either case, so a recipient without the button can still
    // copy and paste it.
    if (!href.empty())
        html +=
            "<table align=\"center\" cellpadding=\"0\" cellspacing=\"0\" style=\"margin:30px auto 0 auto;\"><tr>"
            "<td style=\"background:#8FB0FF;border-radius:8px;\"><a class=\"button\" href=\"" +
            href +
            "\" style=\"display:inline-block;padding:14px 28px;font-size:15px;line-height:20px;font-weight:600;"
            "color:#0E1013;text-decoration:none;border-radius:8px;" +
            FontRule() + "\">Launch &amp; Connect</a></td></tr></table>";
    html +=
        "<p style=\"margin:15px 0 0 0;font-size:13px;line-height:18px;color:#888888;text-align:center;\">Copy the "
        "connection link above and paste it into the <strong>Join Session</strong> field inside Dovrane Review.</p>"
        "</td></tr>";
    html += "<tr>" +
            Cell(
                "background:#151515;padding:20px;border-top:1px solid "
                "#222222;font-size:12px;line-height:18px;color:#666666;"
                "text-align:center;",
                "Sent automatically via Dovrane Review SSO Integration.<br>Dovrane Review &middot; image and video "
                "review") +
            "</tr>";
    html += "</table></td></tr></table></body></html>";
    return html;
}

std::string InvitationMailtoText(const std::vector<std::string>& recipients, const std::string& session_name,
                                 const std::string& link) {
    std::string to;
    // Each address is encoded on its own and the commas are added afterwards, since an encoded
    // comma would no longer separate recipients. With no recipients the link starts
    // "mailto:?subject=", which leaves the address for the user to fill in.
    for (const std::string& recipient : recipients) to += (to.empty() ? "" : ",") + PercentEncode(recipient);
    const std::string body = "You are invited to join the Dovrane Review session \"" + session_name +
                             "\".\r\n\r\nLink to connect: " + link +
                             "\r\n\r\nPaste it into Sessions > Join Session... in Dovrane Review.";
    // Encoding keeps characters such as "&" or "#" in a session name or link from cutting the body
    // short.
    return "mailto:" + to + "?subject=" + PercentEncode(kInvitationSubject) + "&body=" + PercentEncode(body);
}

std::string SingleMailtoText(const std::string& recipient, const std::string& subject, const std::string& body) {
    return "mailto:" + PercentEncode(recipient) + "?subject=" + PercentEncode(subject) + "&body=" + PercentEncode(body);
}

std::string GmailSendBody(const std::string& from, const std::string& to, const std::string& subject,
                          const std::string& html_body) {
    // The header values are stripped of line breaks, as each header is one line; the empty line
    // after Content-Type ends the headers. The HTML body follows unchanged and may hold line
    // breaks.
    const std::string raw = "From: " + MailHeaderValue(from) + "\r\nTo: " + MailHeaderValue(to) +
                            "\r\nSubject: " + MailHeaderValue(subject) +
                            "\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" + html_body;
    // The message is encoded before it enters the JSON, so dump() sees only ASCII text; it would
    // throw on a string that is not valid UTF-8.
    return nlohmann::json{{"raw", Base64UrlEncode(raw)}}.dump();
}

bool GmailAnswerSent(const std::string& answer) {
    if (answer.empty()) return false;
    // With exceptions switched off, text that is not JSON gives a discarded value, which is not an
    // object and so counts as not sent. An answer such as {"error":{}} is refused for lack of an
    // "id".
    const nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
    return parsed.is_object() && parsed.contains("id");
}

// Only a count of 1 takes the singular, so 0 reads "Sent to 0 people."
std::string SentToText(std::size_t count) {
    return "Sent to " + std::to_string(count) + (count == 1 ? " person." : " people.");
}

std::string InvitationsSentToast(std::size_t count) {
    return "Invitations sent to " + std::to_string(count) + " people";
}
