#include "app/paint/new_drawing_stamp.h"

#include <string>

#include <imgui.h>

#include "app/loop/player_loop.h"
#include "platform/user_name.h"
#include "session/drawing_exchange_tables.h"
#include "settings/user_identity.h"

std::array<float, 4> DefaultPaintColor() {
    const ImVec4 colour = ImGui::GetStyle().Colors[ImGuiCol_CheckMark];
    return {colour.x, colour.y, colour.z, colour.w};
}

// The local user's stamp on new drawings: none under his own system name.
AuthorStamp LocalAuthorStamp(const PlayerLoop& loop) {
    static const std::string system_user = [] {
        const std::string name = OsUserName();
        return name.empty() ? std::string("User") : name;
    }();
    return MakeAuthorStamp(loop.session.local.name, PackRgb24(loop.session.local.colour[0], loop.session.local.colour[1], loop.session.local.colour[2]), system_user);
}

// A seat of a session that is not its host proposes its drawings to the host.
bool ProposesDrawings(const PlayerLoop& loop) {
    return loop.session.session_active && !loop.session.runs_session_server && loop.session.local.host_token.empty();
}
