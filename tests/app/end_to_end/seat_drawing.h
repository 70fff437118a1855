#pragma once
// Drawing on a seat of a session with the scripted pointer, and reading back
// what its screen holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/player_process.h"

namespace testsupport {

using namespace std::chrono_literals;

// The drawings of the frame on a seat's screen, as its status reports them.
inline nlohmann::json SeatStrokes(PlayerProcess& player) {
    const nlohmann::json status = AskOk(player, {{"cmd", "status"}});
    return status.contains("annotations") ? status["annotations"]["a"]["strokes"] : nlohmann::json::array();
}

// The height `v` (a picture fraction), or, where a card over the picture
// lies at it, the same share of the tallest band of the picture that no card
// covers. A seat's line runs across u 0.2 to 0.8; over a small seat's viewer
// the floating paint bar takes the lower half for itself and the technical
// check card, whose rows take a press, the top: heights asked apart stay
// apart and in order.
inline double HeightClearOfCards(const nlohmann::json& status, const nlohmann::json& picture, double v) {
    const double left = picture[0].get<double>(), width = picture[2].get<double>();
    const double top = picture[1].get<double>(), height = picture[3].get<double>();
    if (height <= 0.0) return v;
    constexpr double kMargin = 4.0;
    std::vector<std::pair<double, double>> covered;
    for (const nlohmann::json& card : {status["paint_over"]["bar"]["rect"], status["technical_check"]["card"]})
        if (card.is_array() && card[0].get<double>() < left + 0.8 * width && card[2].get<double>() > left + 0.2 * width)
            covered.emplace_back(card[1].get<double>() - kMargin, card[3].get<double>() + kMargin);
    const double y = top + v * height;
    const auto over = [y](const std::pair<double, double>& c) { return y >= c.first && y <= c.second; };
    if (std::none_of(covered.begin(), covered.end(), over)) return v;
    const double foot = top + height - kMargin;
    covered.emplace_back(foot, top + height);
    std::sort(covered.begin(), covered.end());
    double band_top = top + kMargin, best_top = band_top, best_bottom = band_top;
    for (const auto& [card_top, card_bottom] : covered) {
        const double band_bottom = std::min(card_top, foot);
        if (band_bottom - band_top > best_bottom - best_top) best_top = band_top, best_bottom = band_bottom;
        band_top = std::max(band_top, card_bottom);
    }
    return (best_top + v * (best_bottom - best_top) - top) / height;
}

// A brush line across a seat's picture at height `v` (a picture fraction,
// moved clear of the cards over the picture as HeightClearOfCards says),
// drawn with the scripted pointer; each step waits for the seat to see it.
inline void DrawSeatLine(PlayerProcess& player, double v) {
    nlohmann::json rect;
    ASSERT_TRUE(WaitFor(
        [&] {
            rect = AskOk(player, {{"cmd", "status"}})["viewport"]["picture_rect"];
            return rect.is_array() && rect.size() == 4 && rect[2].get<double>() > 100.0;
        },
        60s));
    auto pointer = [&](double u, bool down) {
        return nlohmann::json{{"cmd", "debug-mouse"},
                              {"x", rect[0].get<double>() + u * rect[2].get<double>()},
                              {"y", rect[1].get<double>() + v * rect[3].get<double>()},
                              {"down", down}};
    };
    AskOk(player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    // The bar comes with the tool and wraps to the viewer's width over a few
    // frames, and the technical check's card grows with its findings: their
    // places are read once both hold still and the check has done.
    nlohmann::json cards;
    const bool still = WaitFor(
        [&] {
            const nlohmann::json before_frames = cards;
            WaitForDrawnFrames(player, 2);
            const nlohmann::json check = AskOk(player, {{"cmd", "status"}})["technical_check"];
            cards = {AskOk(player, {{"cmd", "status"}})["paint_over"]["bar"]["rect"], check["card"]};
            return cards[0].is_array() && cards == before_frames && check.value("idle", true);
        },
        60s);
    ASSERT_TRUE(still) << "the paint bar and the check's card never held still: " << cards.dump();
    v = HeightClearOfCards(AskOk(player, {{"cmd", "status"}}), rect, v);
    const std::size_t before = SeatStrokes(player).size();
    AskOk(player, pointer(0.2, false));
    AskOk(player, pointer(0.2, true));
    ASSERT_TRUE(WaitFor([&] { return SeatStrokes(player).size() == before + 1; }, 20s)) << [&] {
        const nlohmann::json status = AskOk(player, {{"cmd", "status"}});
        return "pressed at v " + std::to_string(v) + "; paint_over " + status["paint_over"].dump() + "; hit " +
               status["viewport"]["hit"].dump() + "; check " + status["technical_check"].dump() + "; notices " +
               status["viewer_notices"].dump() + "; picture " + rect.dump() + "; pointer " +
               status["redraw"]["pointer_input"].dump() + "\n";
    }() << player.Log();
    for (double u : {0.4, 0.6, 0.8}) {
        const nlohmann::json last = SeatStrokes(player).back()["last"];
        AskOk(player, pointer(u, true));
        ASSERT_TRUE(WaitFor([&] { return SeatStrokes(player).back()["last"] != last; }, 20s));
    }
    AskOk(player, {{"cmd", "debug-mouse"}, {"release", true}});
    AskOk(player, {{"cmd", "set-tool"}, {"tool", "none"}});
}

}  // namespace testsupport
