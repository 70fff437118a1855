#pragma once
// What a picture clip's file says about itself, for a contact-sheet cell's
// facts: the header's attributes, read without decoding the pixels (our own
// `.kvbx` pictures keep them in their codec's stream, so those are decoded at
// an eighth of their size). Any thread; never throws.
#include <optional>
#include <string>
#include <vector>

#include "app/contact_sheet/cells/contact_sheet_cell_facts.h"

// The attributes of one picture file; nothing when it cannot be opened.
std::optional<ClipMetadata> PictureHeaderMetadata(const std::string& file);

// The facts of a picture clip from its first listed file (`path` itself when
// the listing is empty). The stand-by default when no file can be read.
ContactSheetCellFacts PictureCellFacts(const std::vector<std::string>& files, const std::string& path);
