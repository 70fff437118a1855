/*
 * Builds the colour record of an export from its settings, and copies a record into the write
 * settings. ColourRecordOf hands the settings to one of two builders by the display_referred flag.
 * Both pass free text through ValidNameOrEmpty and test each list index with InsideList before it
 * is used. has_input_space is set only on the paths that filled a record, so a default record
 * means that nothing usable was named.
 */
#include "colour/output_colour_record.h"

#include "colour/builtin_colour_spaces.h"
#include "foundation/name_checks.h"
#include "model/kvor_write_settings.h"

namespace {

bool InsideList(int32_t index, const std::vector<std::string>& list) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

// Tries the folded OCIO names of the built-in spaces first and hands the unfolded text to
// BuiltinSpaceIndexOf only when none fits, so an OCIO name wins over a label.
int32_t BuiltinIndexOfOcioName(const std::string& colour_space) {
    const std::string folded = FoldColorSpaceName(colour_space);
    const auto& names = BuiltinInputSpaceNames();
    // Without this an empty name would match the first built-in space whose own OCIO name folds to
    // nothing.
    if (folded.empty()) return -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (FoldColorSpaceName(BuiltinSpaceOcioName(static_cast<int32_t>(i))) == folded) return static_cast<int32_t>(i);
    return BuiltinSpaceIndexOf(colour_space, names);
}

KvorOutputColour DisplayReferredRecord(const OutputColourSettings& settings) {
    KvorOutputColour record;
    const std::string display = ValidNameOrEmpty(settings.display);
    const auto& inputs = BuiltinInputSpaceNames();
    const auto& displays = DisplaySpaceNames();
    // Names win over the index. When the flag is set but the display text is refused, the index
    // below still decides.
    if (settings.use_display_names && !display.empty()) {
        record.has_input_space = true;
        record.display = display;
        const std::string space = ValidNameOrEmpty(settings.display_colour_space);
        record.colour_space = space.empty() ? display : space;
        record.view = ValidNameOrEmpty(settings.view);
        record.config = ValidNameOrEmpty(settings.config_label);
        record.input_space = BuiltinInputSpaceForOcioName(record.colour_space);
    } else if (InsideList(settings.display_index, displays)) {
        record.has_input_space = true;
        record.display = displays[settings.display_index];
        // Displays 0 and 1 are taken to stand at the same index as their built-in input spaces. A
        // later one, say index 3, writes displays[3] as its colour space and the second input
        // label. View and config stay empty on this path.
        if (settings.display_index <= 1) {
            record.input_space = inputs[settings.display_index];
            record.colour_space = BuiltinSpaceOcioName(settings.display_index);
        } else {
            record.colour_space = record.display;
            record.input_space = inputs[1];
        }
    }
    return record;
}

KvorOutputColour SceneReferredRecord(const OutputColourSettings& settings) {
    KvorOutputColour record;
    const auto& inputs = BuiltinInputSpaceNames();
    if (!InsideList(settings.builtin_output_index, inputs)) return record;
    record.has_input_space = true;
    record.input_space = inputs[settings.builtin_output_index];
    const std::string space = ValidNameOrEmpty(settings.ocio_colour_space);
    record.colour_space = space.empty() ? BuiltinSpaceOcioName(settings.builtin_output_index) : space;
    const std::string display = ValidNameOrEmpty(settings.display);
    // A view is taken only beside a valid display name; a display found by index carries none.
    if (!display.empty()) {
        record.display = display;
        record.view = ValidNameOrEmpty(settings.view);
    } else if (InsideList(settings.display_index, DisplaySpaceNames())) {
        record.display = DisplaySpaceNames()[settings.display_index];
    }
    record.config = ValidNameOrEmpty(settings.config_label);
    return record;
}

}  // namespace

KvorOutputColour ColourRecordOf(const OutputColourSettings& settings) {
    return settings.display_referred ? DisplayReferredRecord(settings) : SceneReferredRecord(settings);
}

std::string BuiltinInputSpaceForOcioName(const std::string& colour_space) {
    const int32_t index = BuiltinIndexOfOcioName(colour_space);
    const auto& inputs = BuiltinInputSpaceNames();
    // The lookup gives -1 when nothing matches, which InsideList turns into the second label.
    return InsideList(index, inputs) ? inputs[index] : inputs[1];
}

void CopyColourIntoSettings(const KvorOutputColour& colour, KvorWriteSettings& settings) {
    settings.colour_space = colour.colour_space;
    settings.display = colour.display;
    settings.view = colour.view;
    settings.config = colour.config;
    settings.has_input_space = colour.has_input_space;
    settings.input_space = colour.input_space;
}
