#pragma once
// ASC CDL files in their three XML forms: one correction (".cc", root
// ColorCorrection), a collection (".ccc", ColorCorrectionCollection) and a
// decision list (".cdl", ColorDecisionList). The root decides the form,
// whatever the extension. Reading gives the corrections in file order and
// notes of what was left aside; a second step picks each row's correction.
// Any thread; no shared state.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/xml_reader.h"
#include "model/cdl_values.h"

inline constexpr uint64_t kCdlFileLimitBytes = 4u * 1024u * 1024u;
inline constexpr size_t kCdlMaxCorrections = 10000;

enum class CdlDocumentKind : int32_t { kCorrection, kCollection, kDecisionList };

struct CdlCorrection {
    std::string id;  // empty without an id attribute
    CdlValues values;
};

struct CdlDocument {
    CdlDocumentKind kind = CdlDocumentKind::kCorrection;
    std::vector<CdlCorrection> corrections;
    std::vector<std::string> notes;
};

// The document level: what stands before and after the root, and the root
// with everything inside it. Failures read "line N: ...".
bool ParseSimpleXml(const std::string& text, XmlElement& root, std::string& error);
bool ReadCdlDocument(const std::string& text, CdlDocument& document, std::string& error);
bool ReadColorCorrection(const XmlElement& element, CdlCorrection& correction, std::string& error);
bool ParseCdlNumbers(const std::string& text, size_t expected, std::vector<double>& numbers, std::string& error);

// The first correction whose id equals `id` exactly; -1 when none does.
int32_t FindCorrectionIndex(const std::vector<CdlCorrection>& corrections, const std::string& id);
// For each row key, the index of its correction or -1: the requested id for
// every row; else the only correction for every row; else the one whose id
// equals the row's key. Sets `error` when a requested id is not in the file.
std::vector<int32_t> FindCorrectionById(const std::vector<CdlCorrection>& corrections,
                                        const std::vector<std::string>& row_keys, const std::string& requested_id,
                                        std::string& error);
