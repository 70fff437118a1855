/*
 * Connects the "dictation" and "dictation-inject" commands to the dictation control. Both entries
 * run one handler, which copies the members into a DictationRequest, passes it on with the
 * command's name and a set of hooks, and returns the control's JSON as text. The hooks let the
 * control save the session, apply settings and ask whether a text field has the keyboard, while
 * the code for preferences and ImGui stays on this side.
 */
#include "app/automation/review/dictation_commands.h"

#include <imgui.h>

#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/shared_state/main_loop_state.h"
#include "app/preference_values/preference_values_live.h"
#include "dictation/dictation_control.h"
#include "settings/preference_values.h"
#include "settings/session_config.h"

namespace {

// The lambdas capture the frame number by value and hold no reference to `state`. Each save made
// through them therefore uses the frame that was current when the command ran, even if the
// playhead has moved since.
DictationCommandHooks CommandHooksFor(const MainLoopState& state) {
    DictationCommandHooks hooks;
    const int32_t frame = state.current_frame;
    hooks.save_settings = [frame] { SaveSessionConfig(frame); };
    // As the Preferences window applies them, so both roads behave alike.
    hooks.apply_switch_and_language = [frame](bool enabled, int32_t language) {
        // Captured when the hook is called, not when it is built, so settings changed in between
        // are kept. `after` starts as a copy, so the two differ at most in the dictation switch
        // and the language.
        const PreferenceValues before = CapturePreferenceValues();
        PreferenceValues after = before;
        after.dictated_notes.enabled = enabled;
        after.dictated_notes.language = language;
        PreferenceApplyTargets targets;
        targets.playhead = frame;
        ApplyPreferenceValues(before, after, targets);
        // The save comes after the apply because it is handed only the frame, not the new values.
        SaveSessionConfig(frame);
    };
    // GetIO needs a current ImGui context, so that is tested first; with none, the answer is that
    // no text is being typed.
    hooks.text_input_active = [] { return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantTextInput; };
    return hooks;
}

}  // namespace

namespace {

// Serves both commands: `wav` and `samples` are declared by "dictation-inject", the other members
// by "dictation". Members are copied as they are read; combinations, such as `wav` together with
// `samples`, are not judged here and go on to DictationCommand.
DictationRequest DictationRequestOf(const CommandArgs& args) {
    DictationRequest request;
    request.enabled = args.Flag("enabled");
    request.listen = args.Flag("listen");
    request.download = args.Flag("download");
    request.delete_partial = args.Flag("delete_partial");
    request.studio_prompt = args.Flag("studio_prompt");
    request.language = args.Text("language");
    request.model_mirror = args.Text("model_mirror");
    request.draft = args.Object("draft");
    request.wav = args.Text("wav");
    request.samples = args.Array("samples");
    return request;
}

// The command's name goes along with the request, since one handler serves both entries and the
// name tells which was asked.
std::string IpcDictation(IpcRequest& request, const CommandContext& context) {
    return DictationCommand(request.Command(), DictationRequestOf(request.Args()), CommandHooksFor(context.state))
        .dump();
}

}  // namespace

// A new member has to be added in two places: declared in its entry here and read in
// DictationRequestOf, or its value never reaches the control.
std::vector<CommandEntry> DictationCommands() {
    // Only the first entry is wrapped in Changing, which names the two members that touch the
    // model's files, `download` and `delete_partial`. The languages are listed in both the refusal
    // and the description, so a new one belongs in both. For "dictation-inject", five minutes at
    // 16 kHz is 300 x 16000 = 4,800,000 samples.
    return {
        Changing(
            {"dictation",
             IpcDictation,
             {FlagMember("enabled")
                  .RefusedAs("\"enabled\" must be true or false")
                  .Doc("true or false; optional", "dictation on"),
              TextMember("language")
                  .RefusedAs("\"language\" is one of auto, en, fr, es, de")
                  .Doc("\"auto\", \"en\", \"fr\", \"es\" or \"de\"; optional", "the spoken language"),
              FlagMember("listen")
                  .RefusedAs("\"listen\" must be true or false")
                  .Doc("true or false; optional", "the microphone open (dictation must be on)"),
              FlagMember("download")
                  .RefusedAs("\"download\" must be true or false")
                  .Doc("true or false; optional", "starts or cancels the speech model's download"),
              FlagMember("delete_partial")
                  .RefusedAs("\"delete_partial\" must be true or false")
                  .Doc("true; optional", "deletes a download that stopped part-way"),
              ObjectMember("draft")
                  .RefusedAs("\"draft\" must be an object")
                  .Doc("object {\"action\": \"validate\", \"edit\" or \"discard\", \"id\", \"text\", \"new_text\"}",
                       "acts on a draft, named by its id and its text as listed"),
              TextMember("model_mirror")
                  .RefusedAs("\"model_mirror\" must be a string of 256 bytes at most")
                  .Doc("text of at most 256 bytes; optional", "where the model is downloaded from"),
              FlagMember("studio_prompt")
                  .RefusedAs("\"studio_prompt\" must be true or false")
                  .Doc("true or false; optional", "the studio's words help the recognition")},
             {"backend",
              "busy",
              "device",
              "drafts",
              "enabled",
              "engine",
              "failed",
              "hangover_ms",
              "inject_error",
              "language",
              "last_transcribe_ms",
              "listening",
              "model_mirror",
              "models",
              "phrases",
              "push_to_talk_presses",
              "reason",
              "refused",
              "samples_dropped",
              "segments",
              "segments_dropped",
              "state",
              "studio_prompt",
              "ui",
              "unplaced"},
             {"Sets up dictated notes as Preferences does and works the drafts; answers the dictation's state and its "
              "drafts.",
              R"j({"cmd":"dictation","enabled":true,"language":"en"})j",
              R"j({"backend":"","busy":false,"cmd":"dictation","drafts":[],"enabled":true,"language":"en","listening":false,"models":{"fetch":{"state":"idle",...},"needed":[{"file":"en-us.lm.bin","host":"huggingface.co","label":"pocketsphinx en-us","partial_bytes":0,"size":27114385}],"question":"Dictation needs its speech models: ..."},"state":"off","status":"ok",...})j"},
             kReachesWindow},
            "downloads or deletes the speech model's files", {"download", "delete_partial"}),
        {"dictation-inject",
         IpcDictation,
         {TextMember("wav").Doc("text; or \"samples\"", "a WAV file"),
          ArrayMember("samples")
              .RefusedAs("\"samples\" must be an array")
              .Doc("array of numbers at 16 kHz, at most 5 minutes; or \"wav\"", "the speech")},
         {},
         {"Feeds recorded speech to the dictation in place of the microphone, as a test does; dictation must be on "
          "and ready.",
          R"j({"cmd":"dictation-inject","wav":"/tmp/note.wav"})j",
          R"j({"cmd":"dictation-inject","reason":"dictation is off (Preferences, General)","status":"error"})j"},
         kReachesWindow},
    };
}
