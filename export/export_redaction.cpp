/*
 * Replaces a recipient's name in an export's messages and output paths with a fixed token.
 * ScrubExportResult sends each text of the result through ScrubRecipient, which searches twice:
 * for the name as given, then for the form RecipientFileNameForm makes of it. The second search
 * reads the first one's output, so tokens already put in must come through it unchanged.
 */
#include "export/export_redaction.h"

#include "export/export_job.h"
#include "export/output_names.h"

#include <string_view>

namespace {

constexpr std::string_view kRecipientToken = "<recipient>";

// Every occurrence of `name` between the tokens becomes a token; tokens
// already there are never searched, so a name that is part of the token
// ("e", "recipient") cannot rewrite one.
std::string TokenizeName(const std::string& text, const std::string& name) {
    // An empty name is found at every position without moving `done` forward, so the inner loop
    // would never end.
    if (name.empty()) return text;
    std::string result;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t token = text.find(kRecipientToken, from);
        const std::size_t end = token == std::string::npos ? text.size() : token;
        const std::string_view between = std::string_view(text).substr(from, end - from);
        // With the name "e", "me <recipient>" is searched as "me " alone and becomes "m<recipient>
        // <recipient>".
        std::size_t done = 0;
        for (std::size_t at = between.find(name); at != std::string_view::npos; at = between.find(name, done)) {
            result.append(between.substr(done, at - done));
            result += kRecipientToken;
            done = at + name.size();
        }
        result.append(between.substr(done));
        if (token == std::string::npos) break;
        result += kRecipientToken;
        from = token + kRecipientToken.size();
    }
    return result;
}

}  // namespace

std::string ScrubRecipient(const std::string& text, const std::string& recipient) {
    return TokenizeName(TokenizeName(text, recipient), RecipientFileNameForm(recipient));
}

void ScrubExportResult(ExportResult& result, const ExportIdentity& identity) {
    if (identity.recipient.empty()) return;
    result.error = ScrubRecipient(result.error, identity.recipient);
    for (std::string& warning : result.warnings) warning = ScrubRecipient(warning, identity.recipient);
    for (std::string& output : result.outputs) output = ScrubRecipient(output, identity.recipient);
}
