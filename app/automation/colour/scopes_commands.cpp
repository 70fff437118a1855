/*
 * The scopes' state is turned into JSON in two forms: one for the "scopes" command, which can
 * first change the settings, and one for "status", which adds where the window drew its parts. A
 * request is parsed whole, then changed settings are stored and saved, then the answer is put
 * together from the settings, the engine's status and the results it holds. The figures come from
 * those held results, so they can be older than the setting just made.
 */
#include "app/automation/colour/scopes_commands.h"

#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/shared_state/main_loop_state.h"
#include "app/colour_panel/scopes_probe.h"
#include "app/colour_panel/scopes_window.h"
#include "settings/interface_state_store.h"
#include "settings/session_config.h"

using json = nlohmann::json;

namespace {

// Hidden counts give an empty array rather than null, so a reader can loop over the member either
// way.
json CountsJson(const std::vector<uint32_t>& counts, bool shown) {
    json out = json::array();
    if (shown)
        for (const uint32_t c : counts) out.push_back(c);
    return out;
}

json RectOrNull(bool shown, bool present, const ScopeRect& r) {
    return shown && present ? json::array({r.x0, r.y0, r.x1, r.y1}) : json(nullptr);
}

// Points at the engine's own results, not a copy, so use it at once and don't keep it. Null means
// none are held, which ClipStatsJson accepts.
const ScopeResults* HeldResults() {
    const ScopesEngine& engine = TheScopesEngine();
    return engine.held_present() ? &engine.held() : nullptr;
}

}  // namespace

// A null json stands for a member that was not given. "open" is judged first, so when both are
// wrong its refusal is the one answered.
ScopesIpcArgs ParseScopesIpcArgs(const json& open, const json& kind) {
    ScopesIpcArgs args;
    if (!open.is_null()) {
        if (!open.is_boolean()) {
            args.ok = false;
            args.refusal = "'open' must be true or false";
            return args;
        }
        args.open = open.get<bool>();
        args.open_given = true;
    }
    if (!kind.is_null()) {
        // The string test must come first: get_ref throws on a json of another type.
        if (!kind.is_string() || !ParseScopeKind(kind.get_ref<const std::string&>(), args.kind)) {
            args.ok = false;
            args.refusal = "'kind' must be histogram, parade, waveform or vectorscope";
            return args;
        }
        args.kind_given = true;
    }
    return args;
}

// "open" is the panel's setting and "visible" the engine's enabled flag, so the two can differ.
// "results" is the generation number, not the results themselves.
json ScopesStateJson(const ScopesPanelState& settings, const ScopesStatus& s, uint64_t generation) {
    return {{"open", settings.open},
            {"kind", ScopeKindName(settings.kind)},
            {"visible", s.enabled},
            {"hz_max", s.hz_max},
            {"captures", s.captures},
            {"computes", s.computes},
            {"results", generation},
            {"gl_resources", s.gl_resources},
            {"worker", s.worker},
            {"source", json::array({s.source_width, s.source_height})},
            {"readback", json::array({s.computed_width, s.computed_height})},
            {"last_compute_ms", s.last_compute_ms},
            {"avg_compute_ms", s.avg_compute_ms},
            {"latency_ms", s.latency_ms},
            {"render_cost_us", s.render_cost_us}};
}

// Adds its members to an object that may already hold others. Without results it writes the same
// keys with zeros, empty arrays and a step of 1, so a script finds the same layout either way.
void ClipStatsJson(const ScopeResults* r, json& object) {
    if (r == nullptr) {
        object["samples"] = 0;
        object["step"] = 1;
        object["width"] = 0;
        object["height"] = 0;
        object["clip"] = {{"black_pct", 0.0f}, {"white_pct", 0.0f},          {"black", 0},
                          {"white", 0},        {"black_channel", {0, 0, 0}}, {"white_channel", {0, 0, 0}}};
        object["histogram"] = {
            {"bins", 0}, {"r", json::array()}, {"g", json::array()}, {"b", json::array()}, {"luma", json::array()}};
        return;
    }
    object["samples"] = r->samples;
    object["step"] = r->step;
    object["width"] = r->width;
    object["height"] = r->height;
    const ScopeClipStats& c = r->clip;
    // Gives percent, not a fraction: 50 of 200 is 25.0. A total of 0 gives 0 instead of a division
    // by zero.
    const auto pct = [&c](uint64_t n) {
        return c.total == 0 ? 0.0f : static_cast<float>(100.0 * static_cast<double>(n) / static_cast<double>(c.total));
    };
    object["clip"] = {{"black_pct", pct(c.black)},
                      {"white_pct", pct(c.white)},
                      {"black", c.black},
                      {"white", c.white},
                      {"black_channel", {c.black_red, c.black_green, c.black_blue}},
                      {"white_channel", {c.white_red, c.white_green, c.white_blue}}};
    // The clip figures are given whatever the mask says, but the bins need the histogram bit in
    // these results; without it "bins" is 0 and the four arrays are empty.
    const bool shown = (r->mask & kScopeHistogramBit) != 0 && r->histogram.bins > 0;
    object["histogram"] = {{"bins", shown ? r->histogram.bins : 0},
                           {"r", CountsJson(r->histogram.red, shown)},
                           {"g", CountsJson(r->histogram.green, shown)},
                           {"b", CountsJson(r->histogram.blue, shown)},
                           {"luma", CountsJson(r->histogram.luma, shown)}};
}

json ScopesAnswerMembers(const ScopesPanelState& settings, const ScopesStatus& status, uint64_t generation,
                         const ScopeResults* results) {
    json answer = ScopesStateJson(settings, status, generation);
    ClipStatsJson(results, answer);
    return answer;
}

json ScopesStatusJson() {
    const ScopesEngine& engine = TheScopesEngine();
    const ScopesPanelState& settings = InterfaceState().scopes;
    json out = ScopesStateJson(settings, engine.GetStatus(), engine.held_generation());
    const ScopesBlockView& view = ScopesWindowView();
    // The window's layout counts if it was recorded in the current interface frame or the one
    // before: at frame 120, a view from 119 is still shown and one from 118 is not.
    const bool shown = settings.open && view.frame >= ScopesInterfaceFrame() - 1;
    json tabs = json::array();
    // A tab that is not present leaves a null in its place, so the other tabs keep their index.
    for (int i = 0; i < 4; ++i) tabs.push_back(RectOrNull(shown, view.tab_present[i], view.tabs[i]));
    out["tabs"] = std::move(tabs);
    out["plot"] = RectOrNull(shown, view.plot_present, view.plot);
    out["placeholder"] = shown && view.placeholder;
    out["black_label"] = shown ? json(view.black_label) : json(nullptr);
    out["white_label"] = shown ? json(view.white_label) : json(nullptr);
    ProbeStateJson(out, true);
    return out;
}

std::string HandleScopesIpc(const json& open, const json& kind, int32_t playhead) {
    const ScopesIpcArgs args = ParseScopesIpcArgs(open, kind);
    if (!args.ok) return CommandRefusal("scopes", args.refusal);
    ScopesPanelState& settings = InterfaceState().scopes;
    // Compared with the present setting first, so a request that repeats it saves nothing. The
    // playhead is used here just for the save.
    if (args.kind_given && args.kind != settings.kind) {
        settings.kind = args.kind;
        SaveSessionConfig(playhead);
    }
    if (args.open_given && args.open != settings.open) {
        settings.open = args.open;
        SaveSessionConfig(playhead);
    }
    const ScopesEngine& engine = TheScopesEngine();
    json answer = ScopesAnswerMembers(settings, engine.GetStatus(), engine.held_generation(), HeldResults());
    ProbeStateJson(answer, false);
    return CommandOk("scopes", answer);
}

namespace {

// Turns the typed members back into json, with null for an absent one, which is the form
// ParseScopesIpcArgs reads.
std::string HandleScopesRequest(IpcRequest& request, const CommandContext& context) {
    const CommandArgs& args = request.Args();
    const std::optional<bool> open = args.Flag("open");
    const std::optional<std::string> kind = args.Text("kind");
    return HandleScopesIpc(open ? json(*open) : json(nullptr), kind ? json(*kind) : json(nullptr),
                           context.state.current_frame);
}

}  // namespace

// The list of answer keys joins those of ScopesStateJson and ClipStatsJson; the two left over,
// "probe" and "probe_host", come from ProbeStateJson. A key added to the answer belongs in this
// list too.
std::vector<CommandEntry> ScopesCommands() {
    return {
        {"scopes",
         HandleScopesRequest,
         {FlagMember("open")
              .RefusedAs("'open' must be true or false")
              .Doc("true or false; optional", "the scopes shown"),
          TextMember("kind")
              .RefusedAs("'kind' must be histogram, parade, waveform or vectorscope")
              .Doc("\"histogram\", \"parade\", \"waveform\" or \"vectorscope\"; optional", "the scope")},
         {"avg_compute_ms", "captures",   "clip",     "computes",        "gl_resources", "height",
          "histogram",      "hz_max",     "kind",     "last_compute_ms", "latency_ms",   "open",
          "probe",          "probe_host", "readback", "render_cost_us",  "results",      "samples",
          "source",         "step",       "visible",  "width",           "worker"},
         {"Opens or closes the scopes and chooses the scope; answers the scopes' state and the last results (clipped "
          "pixels and, for the histogram, its bins).",
          R"j({"cmd":"scopes","open":true,"kind":"waveform"})j",
          R"j({"avg_compute_ms":0.0,"captures":0,"clip":{"black":0,"black_channel":[0,0,0],"black_pct":0.0,"white":0,"white_channel":[0,0,0],"white_pct":0.0},"cmd":"scopes","histogram":{"bins":0,...},"kind":"waveform","open":true,"status":"ok","visible":false,...})j"},
         kAloneOnlyReads},
    };
}
