#pragma once
// Keeps a watermark recipient's name out of every text an export reports:
// only the written files carry it.
#include <string>

struct ExportIdentity;
struct ExportResult;

// Every occurrence of the recipient, then of its form in output file names,
// becomes "<recipient>".
std::string ScrubRecipient(const std::string& text, const std::string& recipient);
// The result's error, warnings and outputs scrubbed; nothing without a recipient.
void ScrubExportResult(ExportResult& result, const ExportIdentity& identity);
