#include "export/export_redaction.h"

#include "export/export_job.h"
#include "export/output_names.h"

namespace {

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

std::string ScrubRecipient(const std::string& text, const std::string& recipient) {
    std::string scrubbed = text;
    ReplaceAll(scrubbed, recipient, "<recipient>");
    const std::string safe = SanitizeFileName(recipient);
    ReplaceAll(scrubbed, safe, "<recipient>");
    return scrubbed;
}

void ScrubExportResult(ExportResult& result, const ExportIdentity& identity) {
    if (identity.recipient.empty()) return;
    result.error = ScrubRecipient(result.error, identity.recipient);
    for (std::string& warning : result.warnings) warning = ScrubRecipient(warning, identity.recipient);
    for (std::string& output : result.outputs) output = ScrubRecipient(output, identity.recipient);
}
