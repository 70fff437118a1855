// The cards' rows are read every frame with their labels and the names kept
// from them: each must follow a row renamed, turned into another kind, moved
// or replaced, though neither is worked out again while the rows stand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/contact_sheet/cells/contact_sheet_cells.h"
#include "app/contact_sheet/contact_sheet_card_label.h"
#include "app/contact_sheet/contact_sheet_card_places.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "tests/support/headless_imgui.h"

namespace {

PlaylistItem Row(const std::string& path, bool movie) {
    PlaylistItem row;
    row.path = path;
    row.is_video = movie;
    row.duration = 24;
    return row;
}

std::vector<std::string> LabelsOf(const std::vector<ContactSheetCardRow>& rows) {
    std::vector<std::string> labels;
    for (const ContactSheetCardRow& row : rows) labels.push_back(row.label);
    return labels;
}

// Each row's label as worked out afresh from the row.
std::vector<std::string> LabelsAfresh() {
    std::vector<std::string> labels;
    for (uint64_t i = 0; i < Playlist().size(); ++i) labels.push_back(ContactSheetRowLabel(Playlist().at(i)));
    return labels;
}

}  // namespace

TEST(ContactSheetCardRows, LabelsAndNamesFollowEveryChangeOfTheRows) {
    const HeadlessImGui imgui;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"read again unchanged", [] {}},
        {"a row renamed", [] { Playlist().at(0).path = "/shots/a/sh030_light_v007.mov"; }},
        {"a row read as another kind", [] { Playlist().at(1).is_video = !Playlist().at(1).is_video; }},
        {"a row removed and another added",
         [] {
             Playlist().erase(0);
             Playlist().AppendRowAsIs(Row("/shots/c/sh040_comp_v002.mov", true));
         }},
        {"the rows swapped",
         [] {
             const PlaylistItem first = Playlist().at(0);
             Playlist().at(0) = Playlist().at(1);
             Playlist().at(1) = first;
         }},
    };
    for (const Case& c : cases) {
        Playlist().clear();
        Playlist().AppendRowAsIs(Row("/shots/a/sh010_comp_v001.mov", true));
        Playlist().AppendRowAsIs(Row("/shots/b/sh020_anim_v003.0001.exr", false));
        imgui.Frame([] { ContactSheetNamesOf(ReadContactSheetCardRows()); });
        c.change();
        imgui.Frame([&c] {
            const std::vector<ContactSheetCardRow> rows = ReadContactSheetCardRows();
            EXPECT_EQ(LabelsOf(rows), LabelsAfresh()) << c.what;
            EXPECT_EQ(ContactSheetNamesOf(rows).labels, LabelsAfresh()) << c.what;
        });
    }
    Playlist().clear();
}
