/*
 * Derives a cell's pixel aspect and settled grade from its clip's metadata and its row's choices.
 * CellFactsFromMetadata fills the facts, and the other two functions weigh them against the row,
 * whose explicit choices win. Nothing is kept between calls.
 */
#include "app/contact_sheet/cells/contact_sheet_cell_facts.h"

#include <cmath>
#include <optional>

#include "colour/input_space_guess.h"
#include "media/readers/picture_attributes_aspect.h"
#include "model/grade_param_table.h"

ContactSheetCellFacts CellFactsFromMetadata(const ClipMetadata& metadata) {
    ContactSheetCellFacts facts;
    facts.provisional = false;
    facts.input_space = InputSpaceFromMetadata(metadata);
    const auto found = metadata.find("PixelAspectRatio");
    // Without the entry pixel_aspect stays 0, which AutomaticPixelAspect takes as a sign to guess
    // from the picture's size.
    if (found == metadata.end()) return facts;
    const std::optional<float> aspect = LeadingFloatOf(found->second);
    if (aspect && std::isfinite(*aspect) && *aspect > 0.0f && *aspect <= 16.0f) facts.pixel_aspect = *aspect;
    return facts;
}

namespace {

float AutomaticPixelAspect(const ContactSheetCellFacts& facts, int32_t width, int32_t height) {
    if (facts.known && facts.pixel_aspect > 0.0f) return facts.pixel_aspect;
    return PixelAspectGuessOfSize(width, height);
}

}  // namespace

float ContactSheetRowPixelAspect(const ContactSheetCellFacts& facts, int32_t choice, float custom, int32_t width,
                                 int32_t height) {
    if (choice == 0) return AutomaticPixelAspect(facts, width, height);
    const float aspect = PixelAspectOfIndex(choice, custom);
    // An aspect that is zero, negative or not finite falls back to square pixels.
    return std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f;
}

ContactSheetCellGrade ContactSheetCellGradeOf(const GradingParams& row_grade, bool user_set, bool row_resolved,
                                              const ContactSheetCellFacts& facts, int32_t default_space) {
    ContactSheetCellGrade cell;
    cell.grade = row_grade;
    cell.grade.mask = kMaskAll;  // a card shows every channel, whatever the viewer isolates
    // The row's grade already holds the settled space, so the copy is returned with just its mask
    // changed.
    if (row_resolved && !user_set) {
        cell.resolved = true;
        return cell;
    }
    if (!user_set && !facts.known) return cell;
    // Facts that name no space (-1) with a default of 3 give source 3; a default of -3 leaves the
    // cell waiting.
    const int32_t facts_space = facts.input_space == -1 ? default_space : facts.input_space;
    const int32_t source = user_set ? row_grade.input_space : facts_space;
    if (source == -3) return cell;
    cell.resolved = true;
    if (source == kIdPassInputSpace) {
        cell.grade.input_space = 0;
        cell.grade.display_space = 0;
    } else if (source >= 0) {
        cell.grade.input_space = source;
    }
    return cell;
}
