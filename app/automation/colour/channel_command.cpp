/*
 * Sets the channel view of one or both tracks and answers whether the two now match. The command
 * entry checks the members' kinds first, then the handler turns the text into a channel number,
 * applies it and reads the result back from the viewer's draw state. A refusal carries the asked
 * value whether the entry or the handler refuses.
 */
#include "app/automation/colour/channel_command.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_draw_state.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

constexpr const char* kUnknownChannel =
    "unknown channel: RGBA, Red, Green, Blue, Alpha or Luminance (or R, G, B, A, Luma, L)";

// The channel asked for, as every answer names it.
json ChannelAsked(const json& body) {
    const json& value = body.at("value");
    // A value of the wrong kind goes through JsonText, so the refusal can still name it.
    return {{"value", value.is_string() ? value.get<std::string>() : JsonText(value)}};
}

// Without a track, both tracks show the channel.
std::string SetChannel(IpcRequest& request, const CommandContext&) {
    // Read without a check for absence: this relies on the entry marking "value" as required.
    const std::string value = *request.Args().Text("value");
    const std::optional<int64_t> track = request.Args().Whole("track");
    json answer = {{"value", value}};
    const int channel = ChannelViewOfText(value);
    // Refused before the draw state is touched, so an unknown text changes nothing.
    if (channel < 0) return CommandRefusal("set-channel", kUnknownChannel, answer);
    // -1 stands for both tracks.
    SetTrackChannelView(channel, track ? static_cast<int>(*track) : -1);
    const ViewerDrawState& draw = MainViewerDrawState();
    if (track) answer["track"] = *track == 1 ? "B" : "A";
    // Must follow the change: it compares the masks both tracks have after it.
    answer["linked"] = draw.grade_a.mask == draw.grade_b.mask;
    return CommandOk("set-channel", answer);
}

}  // namespace

std::vector<CommandEntry> ChannelCommands() {
    CommandEntry set_channel{
        "set-channel",
        SetChannel,
        {TextMember("value")
             .Required()
             .RefusedAs(kUnknownChannel)
             .Doc("\"RGBA\", \"Red\" or \"R\", \"Green\" or \"G\", \"Blue\" or \"B\", \"Alpha\" or \"A\", "
                  "\"Luminance\", \"Luma\" or \"L\" (letter case as written), required",
                  "the channel"),
         TrackMember("track")
             .RefusedAs("track must be \"A\" or \"B\"")
             .Default(nullptr)
             .Doc("0, 1, \"A\" or \"B\"; default both", "the track")},
        {"linked", "track?", "value"},
        {"Shows one channel of the picture on both tracks, or on the given one; \"linked\" tells whether A and B "
         "now show the same. A text it does not know is refused and changes nothing.",
         R"({"cmd":"set-channel","value":"Luma","track":"B"})",
         R"({"cmd":"set-channel","linked":false,"status":"ok","track":"B","value":"Luma"})"}};
    return {WithRefusalMembers(
        std::move(set_channel), {"value"},
        [](const json& body, const std::string&, const CommandContext&) { return ChannelAsked(body); })};
}
