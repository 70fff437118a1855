#pragma once
// The contact sheet's end-to-end fixture: the Review Notes fixture's clips
// and player, with the sheet's "status" report and its "contact-sheet" command.
#include <string>

#include "tests/app/end_to_end/review_notes_fixture.h"

namespace {

class ContactSheetFixture : public ReviewNotesEndToEnd {
protected:
    static json Sheet(PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}}).value("contact_sheet_ui", json::object());
    }
    static json AskSheet(PlayerProcess& player, const json& members) {
        json request = members;
        request["cmd"] = "contact-sheet";
        return player.Ask(request, 10s).value_or(json());
    }
};

}  // namespace
