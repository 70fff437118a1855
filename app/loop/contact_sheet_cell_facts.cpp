/*
 * Works out the pixel shape a contact sheet row is shown with, and reads the facts for it from the
 * clip's metadata. The row's own choice goes first; choice 0 leaves it to the metadata, then to
 * known picture sizes, then to square pixels.
 */
#include "app/loop/contact_sheet_cell_facts.h"

#include <cmath>
#include <optional>

#include "colour/input_space_guess.h"
#include "media/readers/picture_attributes_aspect.h"

ContactSheetCellFacts CellFactsFromMetadata(const ClipMetadata& metadata) {
    ContactSheetCellFacts facts;
    facts.provisional = false;
    facts.input_space = InputSpaceFromMetadata(metadata);
    const auto found = metadata.find("PixelAspectRatio");
    if (found == metadata.end()) return facts;
    const std::optional<float> aspect = LeadingFloatOf(found->second);
    // Only a finite ratio above 0 and up to 16 is taken. Text such as "0" leaves the default in
    // place.
    if (aspect && std::isfinite(*aspect) && *aspect > 0.0f && *aspect <= 16.0f) facts.pixel_aspect = *aspect;
    return facts;
}

namespace {

float AutomaticPixelAspect(const ContactSheetCellFacts& facts, int32_t width, int32_t height) {
    if (facts.known && facts.pixel_aspect > 0.0f) return facts.pixel_aspect;
    // Anamorphic HD and UHD pictures that carry no ratio of their own.
    if (width == 1440 && height == 1080) return 1.33f;
    // Shown at 2.0, 2880x2160 becomes as wide as 5760.
    if (width == 2880 && height == 2160) return 2.0f;
    return 1.0f;
}

// Choice 1 and unknown numbers mean square pixels.
float ChosenPixelAspect(int32_t choice, float custom) {
    switch (choice) {
        case 2:
            return 1.33f;
        case 3:
            return 1.5f;
        case 4:
            return 2.0f;
        case 5:
            return custom;
        default:
            return 1.0f;
    }
}

}  // namespace

float ContactSheetRowPixelAspect(const ContactSheetCellFacts& facts, int32_t choice, float custom, int32_t width,
                                 int32_t height) {
    if (choice == 0) return AutomaticPixelAspect(facts, width, height);
    const float aspect = ChosenPixelAspect(choice, custom);
    // The custom value may be zero, negative or not a number; such a value falls back to square
    // pixels.
    return std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f;
}
