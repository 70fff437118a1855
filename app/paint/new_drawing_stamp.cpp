#include "app/paint/new_drawing_stamp.h"

#include <string>

#include "app/shared_state/session/session_state.h"
#include "platform/user_name.h"
#include "session/drawing_exchange_tables.h"
#include "settings/user_identity.h"
#include "ui/theme_palette.h"

// The applied theme's paint colour, read each frame: a theme change reaches
// every tool that has no colour of its own.
std::array<float, 4> DefaultPaintColor() {
    const ThemeColour& colour = CurrentThemePalette().style[kThemePaintColour];
    return {colour.r, colour.g, colour.b, colour.a};
}

// The local user's stamp on new drawings: none under his own system name.
AuthorStamp LocalAuthorStamp(const SessionState& session) {
    static const std::string system_user = [] {
        const std::string name = OsUserName();
        return name.empty() ? std::string("User") : name;
    }();
    return MakeAuthorStamp(session.local.name,
                           PackRgb24(session.local.colour[0], session.local.colour[1], session.local.colour[2]),
                           system_user);
}

// A seat of a session that is not its host proposes its drawings to the host.
bool ProposesDrawings(const SessionState& session) {
    return session.session_active && !session.runs_session_server && session.local.host_token.empty();
}
