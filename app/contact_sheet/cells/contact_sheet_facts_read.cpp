/*
 * Fetches the attributes of a clip's first file and turns them into a cell's facts. Files with one
 * of our own extensions go through the decoder, others through an image reader's header, and both
 * routes end in the same metadata type.
 */
#include "app/contact_sheet/cells/contact_sheet_facts_read.h"

#include <memory>

#include "foundation/paths.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/image_library.h"
#include "media/readers/picture_attributes.h"
#include "media/readers/picture_reader.h"

namespace {

ClipMetadata Ordered(const PictureMetadata& attributes) { return ClipMetadata(attributes.begin(), attributes.end()); }

}  // namespace

std::optional<ClipMetadata> PictureHeaderMetadata(const std::string& file) {
    if (HasOwnPictureExtension(file)) {
        std::vector<uint8_t> pixels;
        const DecodeResult decoded = DecodeImage(file, pixels, 0, 0.125f, 8, false, false, nullptr);
        // A failed decode gives nothing, whereas a readable file without attributes gives an empty
        // set.
        if (!decoded.ok) return std::nullopt;
        return Ordered(decoded.attributes);
    }
    std::string error;
    std::unique_ptr<ImageReader> input = OpenImageFile(file, error);
    if (!input) return std::nullopt;
    PictureMetadata attributes;
    SpecAttributesToText(input->Header(), attributes);
    input->Close();
    return Ordered(attributes);
}

ContactSheetCellFacts PictureCellFacts(const std::vector<std::string>& files, const std::string& path) {
    const std::optional<ClipMetadata> metadata = PictureHeaderMetadata(files.empty() ? path : files.front());
    // That empty set is still evaluated by CellFactsFromMetadata; only a file that failed to open
    // or decode gets the default facts.
    return metadata ? CellFactsFromMetadata(*metadata) : ContactSheetCellFacts{};
}
