// A member of the wrong type is refused by the dispatcher before the handler
// runs, whichever command declares it: a command that used to pass over such
// a member, or to fail on it in the JSON library's words, answers as every
// other does.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "app/automation/command_wiring.h"
#include "app/commands/command_entry.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/shared_state/main_loop_state.h"
#include "media/cache/memory_budget.h"
#include "playback/transport/loop_settings.h"
#include "review/notes/earlier_notes_store.h"
#include "settings/interface_state_appearance.h"
#include "settings/preference_store.h"
#include "tests/app/automation/command_table_fixture.h"
#include "tests/app/recording_sink.h"

namespace {

// One request and the reason it must be refused with. Both pointers are borrowed, so the text has
// to outlive the ExpectRefusals call: string literals do, and a text built at run time is kept in
// a named std::string declared before the call.
struct WrongType {
    // The request as JSON text. It must parse to an object with a "cmd" member, because
    // ExpectRefusals looks that member up in a const value, where a missing key is not allowed.
    const char* line;
    // Compared as a whole text, not searched for, so quotes, commas and spacing all count.
    const char* reason;
};

// Sends the cases in order to one set of registered commands and compares each answer with the
// expected refusal. The commands are shared by the whole list, so anything an earlier case changed
// would be in place for the later ones.
void ExpectRefusals(std::initializer_list<WrongType> cases) {
    testsupport::RegisteredCommands commands;
    for (const WrongType& c : cases) {
        const std::string line = commands.AnswerTo(c.line);
        // An empty answer would make the parse below throw. A failed ASSERT leaves this helper
        // only: the remaining cases of the list are skipped, but the calling test goes on with
        // whatever follows its call.
        ASSERT_FALSE(line.empty()) << c.line;
        const nlohmann::json request = nlohmann::json::parse(c.line);
        const nlohmann::json answer = nlohmann::json::parse(line);
        // Equality covers the whole object: a fourth member in the answer fails the case, while
        // the order of the members does not matter. Commands whose refusal carries more than cmd,
        // status and reason are therefore compared in tests of their own.
        EXPECT_EQ(answer, nlohmann::json({{"cmd", request["cmd"]}, {"status", "error"}, {"reason", c.reason}}))
            << c.line;
    }
}

TEST(TypedMembers, AWrongTypeIsRefusedByTheDispatcher) {
    // The list is bound to a named variable, which keeps its array alive until the test ends;
    // passing it on copies only the handle. The row number 4294967296 is 2 to the power 32, whose
    // low 32 bits are all zero, which is why a cut turned it into row 0.
    const std::initializer_list<WrongType> cases = {
        // Passed over before: the answer said ok with the setting unchanged.
        {R"({"cmd":"set-playlist-playback","dont_wait_incomplete_shots":"yes"})",
         "dont_wait_incomplete_shots must be true or false"},
        {R"({"cmd":"precache-playlist","value":"yes"})", "value must be true or false"},
        {R"({"cmd":"tracker-disconnect","forget":"yes"})", "forget must be true or false"},
        {R"({"cmd":"export-recipe","action":"list","studio":5})", "studio: a string"},
        {R"({"cmd":"playlist-play","index":"x"})", "index must be a finite number"},
        {R"({"cmd":"set-wipe","angle":"x"})", "angle must be a finite number"},
        {R"({"cmd":"export-notes-file","format":"pdf","path":"/tmp/a.pdf","track":"B"})", "'track' must be 0 or 1"},
        {R"({"cmd":"build-matrix","sequence":"SQ010","shots":{}})", "build-matrix failed: \"shots\" is not an array"},
        // Cut to 32 bits before: row 4294967296 moved row 0.
        {R"({"cmd":"playlist-move","from":4294967296,"to":1})",
         "from 4294967296 does not fit a 32-bit integer: give a whole number from -2147483648 to 2147483647"},
        // Refused in the JSON library's words, or as a missing member, before.
        {R"({"cmd":"drop","path":"/tmp/a.exr","x":"left","y":3})", "x must be a finite number"},
        {R"({"cmd":"set-track-b","path":5})", "path: a string"},
        // Passed over before, so the drop said "missing 'paths'".
        {R"({"cmd":"drop","path":5})", "path: a string"},
    };
    ExpectRefusals(cases);
}

// A command that refused a wrong type in words of its own keeps them.
TEST(TypedMembers, ACommandsOwnRefusalKeepsItsWords) {
    // Values are not converted to fit: the number 1 is no boolean for scopes, and the text "0" is
    // no row. A list of the wrong length counts as a wrong type too, as the two-number slope
    // shows. For set-theme the number 5 is quoted as an empty text, so it gives the same answer as
    // "value":"".
    ExpectRefusals({
        {R"({"cmd":"set-white-balance","temp":"warm"})", "temp must be a number"},
        {R"({"cmd":"scopes","open":1})", "'open' must be true or false"},
        {R"({"cmd":"set-guides","opacity":"half"})", "'opacity' must be a number from 0 to 100"},
        {R"({"cmd":"dictation","enabled":"on"})", "\"enabled\" must be true or false"},
        {R"({"cmd":"build-matrix","sequence":5})", "build-matrix failed: \"sequence\" is not a text"},
        {R"({"cmd":"set-theme","value":5})", "unknown display mode \"\": dark, light, neon or system"},
        {R"({"cmd":"set-theme","value":""})", "unknown display mode \"\": dark, light, neon or system"},
        {R"({"cmd":"set-cdl","slope":[1,2]})", "slope is not a list of three numbers"},
        {R"({"cmd":"note-attach","row":"0","path":"/tmp/a.png"})", "row (an integer) is required"},
    });
}

// The tracker commands: a member of the wrong kind is refused by the entry in
// the tracker's own words, and a request naming a secret is refused for that
// first, whatever else it holds.
TEST(TypedMembers, TheTrackerMembersKeepTheirWords) {
    // Whole numbers are told by how they are written: 2.0 and 1.0 parse as floating point and are
    // refused although their values are whole. An "all": true does not excuse an index given as
    // text. Secret names are caught in differing letter case, "Password" and "TOKEN" alike, and
    // the request that also has a wrong site shows that the secret is reported first.
    ExpectRefusals({
        {R"({"cmd":"tracker-connect","site":5})", "missing 'site' (a site id of tracker-sites)"},
        {R"({"cmd":"tracker-playlists","project_id":["p"]})", "missing 'project_id'"},
        {R"({"cmd":"tracker-load-playlist","playlist_id":"p","mode":1})", "mode: a string"},
        {R"({"cmd":"tracker-publish","items":[0,"x"]})", "'items' is an array of playlist indices"},
        {R"({"cmd":"tracker-publish","items":[2.0]})", "'items' is an array of playlist indices"},
        {R"({"cmd":"tracker-publish","items":3})", "'items' is an array of playlist indices"},
        {R"({"cmd":"tracker-publish","dry_run":"yes"})", "dry_run must be true or false"},
        {R"({"cmd":"tracker-download-media","index":1.0})", "'index' is a playlist index from 0 to 2147483647"},
        {R"({"cmd":"tracker-download-media","index":"1","all":true})",
         "missing 'index' (a playlist index), or \"all\": true, or \"later\": true"},
        {R"({"cmd":"tracker-download-media","later":1})", "later must be true or false"},
        {R"({"cmd":"tracker-connect","site":5,"Password":"x"})",
         "no secret goes through the IPC: use the credential store (File > Tracker..., Remember) or "
         "DOVRANE_TRACKER_<ID>_SECRET"},
        {R"({"cmd":"tracker-projects","TOKEN":"x"})",
         "no secret goes through the IPC: use the credential store (File > Tracker..., Remember) or "
         "DOVRANE_TRACKER_<ID>_SECRET"},
    });
}

// The loading, pipeline, colour and steps commands: a member of the wrong
// kind is refused by the entry in the words the handler used to say, and a
// value the handler still judges (a choice, an empty text, how members go
// together) keeps its own words.
TEST(TypedMembers, ThePipelineColourAndStepsMembersKeepTheirWords) {
    // Order decides the reason when two members are bad. In color-panel, before_after "yes" is
    // reported ahead of target "C", because every type is checked before a value is judged; with
    // types in order, target "C" is reported ahead of an empty preset_save. A null counts as
    // absent, so set-curve with null points has neither points nor reset. Ranges follow the data:
    // a build with one step allows current 0..0, so current 1 is refused.
    ExpectRefusals({
        {R"({"cmd":"save-playlist","path":5})", "path is required"},
        {R"({"cmd":"save-playlist","path":""})", "path is required"},
        {R"({"cmd":"set-review-context","index":"0"})", "index: a row of the playlist"},
        {R"({"cmd":"set-review-context","project":5})", "project: a string"},
        {R"({"cmd":"distrib-send","on":true,"allow_originals":"yes"})", "allow_originals must be a boolean"},
        {R"({"cmd":"distrib-send","on":true,"expiry":"1d"})", "expiry must be \"end_of_session\", \"48h\" or \"7d\""},
        {R"({"cmd":"distrib-send","expiry":"48h"})", "missing boolean 'on'"},
        {R"({"cmd":"distrib-confirm","seat":"s1","code":4711})", "needs \"seat\" and \"code\" (strings)"},
        {R"({"cmd":"distrib-confirm","seat":"s1"})", "needs \"seat\" and \"code\" (strings)"},
        {R"({"cmd":"distrib-open","package_id":"0123456789abcdef0123456789abcdef","shot":-1})",
         "needs \"package_id\" (32 lowercase hexadecimal digits) and \"shot\" (an index from 0)"},
        {R"({"cmd":"distrib-open","package_id":"0123456789abcdef0123456789abcdef","shot":0,"zoom":"50%"})",
         "zoom must be \"fit\" or \"100%\""},
        {R"({"cmd":"set-cdl","file":5})", "file is not a path"},
        {R"({"cmd":"set-cdl","file":""})", "file is not a path"},
        {R"({"cmd":"set-cdl","clear":"yes"})", "clear is not true"},
        {R"({"cmd":"set-cdl","clear":false})", "clear is not true"},
        {R"({"cmd":"set-cdl","clear":true,"on":false})", "clear takes no other key"},
        {R"({"cmd":"set-cdl","slope":[1,1,1],"file":"/a.cdl"})", "give the values, a file or clear, not several"},
        {R"({"cmd":"set-cdl","on":true,"id":"x"})", "id goes with values or a file"},
        {R"({"cmd":"set-curve","channel":"master","reset":"yes"})", "'reset' must be true or false"},
        {R"({"cmd":"set-curve","channel":"master","reset":true,"points":[[0,0],[1,1]]})",
         "give 'points' or 'reset', not both"},
        {R"({"cmd":"set-curve","channel":"master","points":null})",
         "'points' ([[x, y], ...], ACEScct 0..1) or 'reset': true is needed"},
        {R"({"cmd":"set-curve","channel":"m","reset":true})", "'channel' must be master, r, g or b"},
        {R"({"cmd":"set-hue-range","range":"reds","hue":"x"})", "'hue' must be a number from -180 to 180"},
        {R"({"cmd":"set-hue-range","range":"reds","hue":200})", "'hue' must be a number from -180 to 180"},
        {R"({"cmd":"set-hue-range","range":"global","hue":10})",
         "'global' has the lightness only: the global hue and saturation are the grade's own"},
        // The panel's members are checked in the entry's order before any value
        // is judged.
        {R"({"cmd":"color-panel","target":1})", "'target' must be A, B or A+B"},
        {R"({"cmd":"color-panel","before_after":"yes","target":"C"})", "'before_after' must be true or false"},
        {R"({"cmd":"color-panel","picker":"blue","before_after":0})", "'before_after' must be true or false"},
        {R"({"cmd":"color-panel","picker":true})", "'picker' must be black, grey, white or none"},
        {R"({"cmd":"color-panel","levels_auto":"true"})", "'levels_auto' must be true or false"},
        {R"({"cmd":"color-panel","hue_ranges_window":1,"curves_window":true})",
         "'hue_ranges_window' must be true or false"},
        {R"({"cmd":"color-panel","preset_apply":3,"preset_save":"Warm"})", "'preset_apply' must be a preset's name"},
        {R"({"cmd":"color-panel","target":"C","preset_save":""})", "'target' must be A, B or A+B"},
        {R"({"cmd":"color-panel","picker":"blue","preset_save":""})", "'picker' must be black, grey, white or none"},
        {R"({"cmd":"color-panel","preset_save":""})", "'preset_save' must be a preset's name"},
        {R"({"cmd":"set-stage","stage":"curves","on":"no"})", "'on' must be true or false"},
        {R"({"cmd":"set-stage","stage":"curves","track":null})", "'on' must be true or false"},
        {R"({"cmd":"steps","action":"add","step":"x"})", "a step must be an object"},
        {R"({"cmd":"steps","action":"add"})", "give \"step\""},
        {R"({"cmd":"steps","action":"send","lines":[0],"value":5})", "value must be a string"},
        {R"({"cmd":"steps","action":"send","lines":[0],"value":"old"})",
         "value must be \"new\" (a new step) or absent (step)"},
        {R"({"cmd":"steps","action":"send","lines":[0],"value":"new","step":1})",
         "give step or value \"new\", not both"},
        {R"({"cmd":"steps","action":"send","lines":"0"})", "lines must be an array of 1 to 5000 line numbers"},
        {R"({"cmd":"steps","action":"move","step":0,"by":2})", "by 2 is not in -1..1"},
        {R"({"cmd":"steps","action":"rename","step":0,"name":5})", "name must be a string"},
        {R"({"cmd":"steps","action":"look","value":"side"})", "value must be \"stack\", \"wipe\" or \"difference\""},
        {R"({"cmd":"steps","action":"build","steps":[{"current":true}],"current":1})", "current 1 is not in 0..0"},
    });
}

// The note pictures', the contact sheet's, the white balance's and the
// pipeline answers' members: a member of the wrong kind is refused by the
// entry, in the words the handler used to say, before the handler reads any
// member (a row out of the playlist, a choice the sheet does not take).
TEST(TypedMembers, TheNotePictureSheetBalanceAndPipelineMembersKeepTheirWords) {
    // Reasons shared by several cases are named once, so that the cases below visibly expect the
    // very same words for a wrong type, a wrong length and a missing member.
    const char* const paths = "paths: 1 to 32 strings";
    const char* const index = "index (an integer) or sha256 is required";
    const char* const offset = "value must be [r, g, b], three numbers";
    const char* const size = "size must be [width, height], two numbers";
    const char* const typed = "type_text must be a string of at most 256 bytes";
    const char* const mode = "mode must be \"synced\" or \"free\"";
    const char* const track = "track must be \"A\", \"B\", 0 or 1";
    // Kept in a named string because its case holds only a pointer into it. The text must be
    // finished before c_str() is taken, since appending may move the characters.
    std::string too_many = R"({"cmd":"note-attach","row":0,"paths":[)";
    // Writes 33 paths, one more than the 32 the command takes, with a comma before each but the
    // first. The std::string around the separator is needed because two plain character pointers
    // cannot be added.
    for (int i = 0; i < 33; ++i) too_many += std::string(i == 0 ? "" : ",") + R"("/a.png")";
    too_many += "]}";
    // A good member does not make up for a bad one: note-detach with index "x" is refused even
    // though sha256 is a text. A row of -1 is left for the handler, so the bad paths are reported
    // instead. In contact-sheet the reported member follows the entry's order and not the
    // request's: type_text 5 followed by mode 1 answers about mode, and layout_view 1 followed by
    // card_w "x" answers about card_w.
    ExpectRefusals({
        {R"({"cmd":"note-attach","row":-1,"paths":3})", paths},
        {R"({"cmd":"note-attach","row":0,"paths":[]})", paths},
        {too_many.c_str(), paths},
        {R"({"cmd":"note-attach","row":0,"paths":["/a.png",4]})", paths},
        {R"({"cmd":"note-attach","row":0,"path":4})", "path (a string) or paths is required"},
        {R"({"cmd":"note-detach","row":0,"index":"1"})", index},
        {R"({"cmd":"note-detach","row":0,"index":"x","sha256":"2222"})", index},
        {R"({"cmd":"note-detach","row":0,"sha256":5})", "sha256: a string"},
        {R"({"cmd":"set-white-balance","track":"C","temp":0.5})", "unknown track (A or B)"},
        {R"({"cmd":"set-white-balance","track":"C","temp":0.5})", "unknown track (A or B)"},
        {R"({"cmd":"set-white-balance","temp":0.1,"tint":true})", "tint must be a number"},
        {R"({"cmd":"set-offset","value":[0.1,0.2]})", offset},
        {R"({"cmd":"set-offset","value":[0.1,false,0.2]})", offset},
        {R"({"cmd":"set-offset","value":[0.1,0.2,0.3],"track":"Z"})", "unknown track (A or B)"},
        {R"({"cmd":"contact-sheet","reflow":"yes"})", "reflow must be true or false"},
        {R"({"cmd":"contact-sheet","reset":1,"layout_view":1})", "layout_view must be true or false"},
        {R"({"cmd":"contact-sheet","mode":1})", mode},
        {R"({"cmd":"contact-sheet","card_w":"wide"})", "card_w must be a number"},
        {R"({"cmd":"contact-sheet","layout_view":1,"card_w":"x"})", "card_w must be a number"},
        {R"({"cmd":"contact-sheet","trace":true,"zoom":"x"})", "zoom must be a number"},
        {R"({"cmd":"contact-sheet","size":[800]})", size},
        {R"({"cmd":"contact-sheet","size":[800,"600"]})", size},
        {R"({"cmd":"contact-sheet","size":{"w":800,"h":600}})", size},
        {R"({"cmd":"contact-sheet","type_text":5})", typed},
        {R"({"cmd":"contact-sheet","type_text":5,"mode":1})", mode},
        {R"({"cmd":"contact-sheet","press_key":"x","type_text":5})", typed},
        {R"({"cmd":"contact-sheet","trace":"on"})",
         "trace must be an object {\"points\": [[u, v], ...], \"max_events\": n} or false"},
        {R"({"cmd":"contact-sheet","trace_read":"yes"})", "trace_read must be true or false"},
        {R"({"cmd":"play-version"})", "version_id is needed"},
        {R"({"cmd":"play-version","version_id":7})", "version_id is needed"},
        {R"({"cmd":"play-version","version_id":"v1","track":"C"})", track},
        {R"({"cmd":"play-version","version_id":"v1","track":2})", track},
        {R"({"cmd":"media-ready","version_id":7,"path":"/f.mov"})", "version_id, and a path or an error, are needed"},
    });
}

// The compare commands' members are refused before their handlers, which
// take the checked values; compare being off is said only of a request whose
// members are fine.
TEST(TypedMembers, TheCompareCommandsMembersAreRefusedBeforeTheirHandlers) {
    // Used for a wrong type and for a missing value alike: a request with only a gain gets this
    // text, since gain does not stand in for the view.
    const char* const view = "value must be \"a\", \"wipe\", \"b\", \"difference\" or \"true_difference\"";
    // The cases for this text sit just outside both ends, 0 and 17, and add a negative number, a
    // fraction, a text and a boolean.
    const char* const gain = "gain must be a whole number from 1 to 16";
    const char* const label = "value must be \"always\", \"interaction\" or \"never\"";
    // The requests whose members are fine get as far as the handler and find compare off. That
    // holds through the list because each set-ab-mode case before them is refused, so none
    // switches compare on. In the set-wipe case with a null position, the null is passed over and
    // the angle is what gets reported.
    ExpectRefusals({
        {R"({"cmd":"set-ab-mode","value":1})", "value must be true or false"},
        {R"({"cmd":"set-ab-mode","value":"true"})", "value must be true or false"},
        {R"({"cmd":"set-ab-mode"})", "value must be true or false"},
        {R"({"cmd":"set-ab-view","value":2})", view},
        {R"({"cmd":"set-ab-view"})", view},
        {R"({"cmd":"set-ab-view","gain":4})", view},
        {R"({"cmd":"set-ab-view","value":"a","gain":2.5})", gain},
        {R"({"cmd":"set-ab-view","value":"a","gain":0})", gain},
        {R"({"cmd":"set-ab-view","value":"a","gain":17})", gain},
        {R"({"cmd":"set-ab-view","value":"a","gain":-3})", gain},
        {R"({"cmd":"set-ab-view","value":"a","gain":"2"})", gain},
        {R"({"cmd":"set-ab-view","value":"a","gain":true})", gain},
        {R"({"cmd":"set-ab-view","value":"a"})", "A/B mode is off (set-ab-mode first)"},
        {R"({"cmd":"set-ab-label-mode","value":0})", label},
        {R"({"cmd":"set-ab-label-mode"})", label},
        {R"({"cmd":"set-ab-label-mode","value":"sometimes"})", label},
        {R"({"cmd":"set-wipe","position":"0.2"})", "position must be a finite number"},
        {R"({"cmd":"set-wipe","angle":true,"position":null})", "angle must be a finite number"},
        {R"({"cmd":"set-wipe","angle":true})", "angle must be a finite number"},
        {R"({"cmd":"ab-flip"})", "A/B mode is off (set-ab-mode first)"},
    });
}

// The RAM limit is a whole number of GiB: a fraction, a boolean, a text or a
// number past 32 bits is refused, never cut or clamped into a limit.
TEST(TypedMembers, TheRamLimitTakesOnlyAWholeNumber) {
    // The preferences are reached without going through the fixture, so the limit is read first
    // and compared with itself later instead of with a fixed default.
    const int32_t kept = Preferences().ram_limit_gb;
    // The upper end is asked for at run time, so the expected text follows what HardCeilingGiB
    // returns: for 64 it would read "1 to 64".
    const std::string whole = "value must be a whole number of GiB, 1 to " + std::to_string(HardCeilingGiB());
    // Each value is one that a plain conversion would turn into something else: 8.9 would be cut
    // to 8, true would become 1, and 4000000000 is above 2147483647, the largest 32-bit integer.
    // -1e300 fits no integer type at all. A missing value is told apart from a wrong one and gets
    // the general sentence about required fields.
    ExpectRefusals({
        {R"({"cmd":"set-ram-limit-gb","value":8.9})", whole.c_str()},
        {R"({"cmd":"set-ram-limit-gb","value":true})", whole.c_str()},
        {R"({"cmd":"set-ram-limit-gb","value":"8"})", whole.c_str()},
        {R"({"cmd":"set-ram-limit-gb","value":4000000000})", whole.c_str()},
        {R"({"cmd":"set-ram-limit-gb","value":-1e300})", whole.c_str()},
        {R"({"cmd":"set-ram-limit-gb"})",
         "set-ram-limit-gb: a required field is missing, nothing was done (see docs/automation.md)"},
    });
    // The answers alone would not show a limit that was stored in spite of the refusal, so the
    // preference itself is read again.
    EXPECT_EQ(Preferences().ram_limit_gb, kept);
}

// The settings' and track B's commands refuse a member of the wrong type
// through their entries, in the words their handlers used to say.
TEST(TypedMembers, TheSettingsMembersAreRefusedInTheirOwnWords) {
    // The tail common to the refusals of a missing required field; the command's name goes in
    // front of it.
    const char* const missing = ": a required field is missing, nothing was done (see docs/automation.md)";
    // The first operand has to be a std::string for the addition to compile. The result is named
    // because the list below stores only its c_str() pointer.
    const std::string vram_missing = std::string("set-vram-ring-limit-gb") + missing;
    const std::string track_b_missing = std::string("set-track-b") + missing;
    // Commands differ in whether absence has words of its own. set-vram-ring-limit-gb answers a
    // missing value with the general sentence, while set-metadata-track and cycle-b use one text
    // for missing, wrong type and unknown choice. An empty path for set-track-b counts as missing.
    // set-slow-decode-tier quotes a text as it was given, "Fast", but a number as an empty text.
    ExpectRefusals({
        {R"({"cmd":"set-vram-ring-limit-gb","value":"8"})", "value must be a number of GiB, 0 (automatic) to 256"},
        {R"({"cmd":"set-vram-ring-limit-gb"})", vram_missing.c_str()},
        {R"({"cmd":"set-slow-decode-tier","value":5})", "unknown value \"\": auto or off"},
        {R"({"cmd":"set-slow-decode-tier","value":"Fast"})", "unknown value \"Fast\": auto or off"},
        {R"({"cmd":"full-quality","value":1})", "value must be true or false"},
        {R"({"cmd":"set-metadata-track","value":5})", "value must be \"a\", \"b\" or \"ab\""},
        {R"({"cmd":"set-metadata-track"})", "value must be \"a\", \"b\" or \"ab\""},
        {R"({"cmd":"set-metadata-track","value":"c"})", "value must be \"a\", \"b\" or \"ab\""},
        {R"({"cmd":"cycle-b","direction":5})", "direction must be \"prev\" or \"next\""},
        {R"({"cmd":"cycle-b","direction":"up"})", "direction must be \"prev\" or \"next\""},
        {R"({"cmd":"cycle-b"})", "direction must be \"prev\" or \"next\""},
        {R"({"cmd":"set-track-b","path":""})", track_b_missing.c_str()},
    });
}

// The viewer's, the window's and the session tools' commands: a member of the
// wrong type is refused by the entry, a value out of the handler's range by
// the handler, in the same words.
TEST(TypedMembers, TheWindowAndSessionToolMembersAreRefusedBeforeTheirHandlers) {
    // One text serves the entry, which refuses a text, a fraction or a missing value, and the
    // handler, which refuses 10000001, one past the limit.
    const char* const start = "value: an integer up to 10000000 (a negative one takes the shot's start away)";
    const std::string presentation_missing =
        "set-presentation: a required field is missing, nothing was done (see docs/automation.md)";
    // set-ui-level repeats the refused value as JSON would write it: 5 without quotes, "basic"
    // with them. The close-window case for an unknown copy needs the delimiter j, because its
    // title has a closing parenthesis followed by a quote, which would end a plain raw string
    // early. That request has a well-typed title, so it is the handler that refuses it.
    ExpectRefusals({
        {R"({"cmd":"view","layout":5})", "layout must be a text, one of: picture, contact-sheet, edit, steps"},
        {R"({"cmd":"view","press_key":true})", "press_key must be a text, one of: picture, contact-sheet, edit, steps"},
        {R"({"cmd":"dump-thumbnails","track":"C"})", "unknown track (A or B)"},
        {R"({"cmd":"dump-thumbnails","output":5})", "output: a string"},
        {R"({"cmd":"set-start","value":"1001"})", start},
        {R"({"cmd":"set-start","value":10.5})", start},
        {R"({"cmd":"set-start"})", start},
        {R"({"cmd":"set-start","value":10000001})", start},
        {R"({"cmd":"set-ui-level","value":5})", "unknown interface level 5: essential or complete"},
        {R"({"cmd":"set-ui-level","value":"basic"})", "unknown interface level \"basic\": essential or complete"},
        {R"({"cmd":"set-presentation","value":"yes"})", "value must be true or false"},
        {R"({"cmd":"set-presentation"})", presentation_missing.c_str()},
        {R"({"cmd":"close-window","title":5})", "title: a string"},
        {R"({"cmd":"close-window","all":"yes"})", "all must be true or false"},
        {R"j({"cmd":"close-window","title":"Nothing (Copy 9)"})j", "no copy open by that name (windows lists them)"},
        {R"({"cmd":"chat-send","text":5})", "text: a string"},
        {R"({"cmd":"chat-log","last":1.5})", "last must be a whole number from -2147483648 to 2147483647"},
        {R"({"cmd":"laser","x":"left"})", "x must be a finite number"},
        {R"({"cmd":"laser","active":1})", "active must be true or false"},
    });
}

// A setting refused by its entry answers the settings in force, which the
// refused request left as they were.
TEST(TypedMembers, ARefusedSettingAnswersTheSettingsInForce) {
    // ExpectRefusals does not fit here, as it accepts no member beyond cmd, status and reason, and
    // these answers add the current settings.
    testsupport::RegisteredCommands commands;
    // An empty answer becomes a JSON null, so the comparison fails and prints both sides, where
    // parsing an empty text would throw.
    const auto answer = [&](const char* line) {
        const std::string got = commands.AnswerTo(line);
        return got.empty() ? nlohmann::json() : nlohmann::json::parse(got);
    };
    // Read before any request is sent, so the expectation is the value in force, whichever it is,
    // and not an assumed default.
    const bool aligned = Preferences().align_start_frames;
    const nlohmann::json align = {{"cmd", "set-align-start-frames"},
                                  {"reason", "value must be true or false"},
                                  {"status", "error"},
                                  {"value", aligned}};
    // A wrong type and a missing value must give the same answer, current value included.
    EXPECT_EQ(answer(R"({"cmd":"set-align-start-frames","value":"yes"})"), align);
    EXPECT_EQ(answer(R"({"cmd":"set-align-start-frames"})"), align);
    // An answer could repeat the old value after the stored one had moved, so the store is checked
    // as well.
    EXPECT_EQ(Preferences().align_start_frames, aligned);

    // The answer carries the loop mode as a number, so the enumeration is converted for both the
    // request and the comparison.
    const int32_t loop_mode = static_cast<int32_t>(PlaybackLoopSettings().loop_mode);
    // Picks a mode that differs from the current one and stays within 0..3: 0 gives 1, and 3 gives
    // 0. Asking for the current mode would hide a request that had been carried out in part.
    const int32_t other_mode = (loop_mode + 1) % 4;
    // The loop mode is valid and stands ahead of the bad "continuous". A command that applied
    // members one by one would change the mode before it reached the refusal.
    const std::string refused =
        R"({"cmd":"set-playlist-playback","loop_mode":)" + std::to_string(other_mode) + R"(,"continuous":"yes"})";
    // The parentheses around the expected object are required: the preprocessor does not treat
    // braces as grouping, so the commas inside would split it into extra macro arguments. The
    // settings come from three places: the loop settings, the preferences and the fixture's own
    // state.
    EXPECT_EQ(answer(refused.c_str()),
              (nlohmann::json{{"cmd", "set-playlist-playback"},
                              {"reason", "continuous must be true or false"},
                              {"status", "error"},
                              {"loop_mode", loop_mode},
                              {"dont_wait_incomplete_shots", Preferences().dont_wait_incomplete_shots},
                              {"continuous", commands.state.playlist_playback}}));
    EXPECT_EQ(static_cast<int32_t>(PlaybackLoopSettings().loop_mode), loop_mode);
}

// The beta GPU switches take only a boolean, refused before any switch moves.
TEST(TypedMembers, TheGpuSwitchesTakeOnlyABoolean) {
    // A boolean inside an array is not unwrapped, and neither the number 1 nor a word such as "on"
    // stands in for true.
    ExpectRefusals({
        {R"({"cmd":"set-gpu-yuv","value":"yes"})", "value must be true or false"},
        {R"({"cmd":"set-gpu-decode","value":1})", "value must be true or false"},
        {R"({"cmd":"set-gpu-prores","value":"on"})", "value must be true or false"},
        {R"({"cmd":"set-gpu-video-decode","value":[true]})", "value must be true or false"},
    });
}

// A misspelt or unknown member of a command that takes only its own is
// refused, never read as a question answered ok, and named before a refused
// member the command does take.
TEST(TypedMembers, AMemberTheCommandDoesNotTakeIsRefused) {
    // Taken before the requests, three of which ask for "light", so that a theme change by any of
    // them can be seen against it.
    const int32_t chosen = ChosenThemeId();
    // Ends each of the refusals below, so a caller who misspelt the member is told which one the
    // command takes.
    const std::string takes = "set-theme takes \"value\": dark, light, neon or system";
    const std::string theme = "unknown member \"theme\": " + takes;
    const std::string capital = "unknown member \"Value\": " + takes;
    const std::string mode = "unknown member \"mode\": " + takes;
    // Member names are matched by exact case, so "Value" is unknown although "value" is taken. The
    // last request has two mistakes, a number for value and the unknown "mode"; the unknown member
    // is the one reported.
    ExpectRefusals({
        {R"({"cmd":"set-theme","theme":"light"})", theme.c_str()},
        {R"({"cmd":"set-theme","Value":"light"})", capital.c_str()},
        {R"({"cmd":"set-theme","value":"light","mode":"now"})", mode.c_str()},
        {R"({"cmd":"set-theme","value":5,"mode":"now"})", mode.c_str()},
    });
    EXPECT_EQ(ChosenThemeId(), chosen);
}

// An earlier-notes answer the dispatcher refuses still ends the wait of the
// request it names, as one the handler refuses does: the row shows the
// failure instead of loading until the request expires.
TEST(TypedMembers, ARefusedPipelineAnswerStillEndsItsWait) {
    testsupport::RegisteredCommands commands;
    // A reference to the store the commands also use, not a copy: the refusal's effect is looked
    // for in this same object.
    earlier_notes::EarlierNotesStore& store = earlier_notes::TheEarlierNotesStore();
    // Opening the notes is what puts a request in flight. The returned message holds the key by
    // which an answer is matched to its request.
    const nlohmann::json asked = store.Open("/shots/sh010.mov", 0, nlohmann::json::object(), 0.0);
    // Without a key there is nothing to answer, and looking up a missing member of a const JSON
    // value is not allowed, so the test stops here.
    ASSERT_TRUE(asked.contains("key"));
    // The key is the right one and the cursor has the wrong type, a number for a string. The
    // refusal can thus be traced to the waiting request even though its members were not accepted.
    const nlohmann::json answer = {{"cmd", "earlier-notes"}, {"key", asked["key"]}, {"row", 0}, {"cursor", 5}};
    const std::string refused = commands.AnswerTo(answer.dump());
    // Searches for the reason within the answer, since this test is about the wait and does not
    // fix the rest of the text.
    EXPECT_NE(refused.find("cursor must be a string"), std::string::npos) << refused;
    const earlier_notes::EarlierNotesEntry* entry = store.Find("/shots/sh010.mov");
    // The entry must still exist after the refusal, as it is what shows the failure; the check
    // also guards the dereference below.
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->loading);
    // Counts over the whole store, so it relies on no other request being in flight when the test
    // begins.
    EXPECT_EQ(store.InFlight(), 0);
    // The store is not part of the fixture and keeps its entries beyond it, so they are closed
    // here for the tests that follow. This comes last because the entry pointer belongs to the
    // store.
    store.CloseAllEarlierNotes();
}

// The notes exports', screenshot's, paint's, send-log's, edit's and the
// stream switch's members are refused by their entries, in the words and
// layout their handlers used to answer with, and the refusal of the stream
// switch still carries the stream's record.
TEST(TypedMembers, TheExportPaintAndStreamMembersAreRefusedBeforeTheirHandlers) {
    // Missing and wrong type have separate words for some members, such as output_dir and output.
    // The edit command takes no field, so even a number under the name x is refused. The time
    // 1700000000.5 is refused for its fraction, as unix seconds are taken whole.
    ExpectRefusals({
        {R"({"cmd":"export-notes"})", "missing 'output_dir' field"},
        {R"({"cmd":"export-notes","output_dir":5})", "output_dir: a string"},
        {R"({"cmd":"export-notes-file","format":3,"path":"/out/n.pdf"})", R"('format' must be "pdf", "csv" or "html")"},
        {R"({"cmd":"export-notes-file","format":"pdf","path":5})",
         "'path' must be an absolute path ending in .pdf, .csv or .html"},
        {R"({"cmd":"screenshot"})", "missing 'output' field"},
        {R"({"cmd":"screenshot","output":7})", "output: a string"},
        {R"({"cmd":"screenshot","output":"/tmp/a.png","annotations":1})", "annotations must be true or false"},
        {R"({"cmd":"set-tool","tool":5})", "tool: a string"},
        {R"({"cmd":"send-log","open":1})", "open must be true or false"},
        {R"({"cmd":"send-log","note":42})", "note: a string"},
        {R"({"cmd":"edit","x":1})", "edit reads only: it takes no field"},
        {R"({"cmd":"dictation","model_mirror":5})", "\"model_mirror\" must be a string of 256 bytes at most"},
        {R"({"cmd":"dictation","draft":[]})", "\"draft\" must be an object"},
        {R"({"cmd":"dictation-inject","samples":{}})", "\"samples\" must be an array"},
        {R"({"cmd":"export","preset":5})", "preset: a string"},
        {R"({"cmd":"export","playlist":1})", "playlist must be true or false"},
        {R"({"cmd":"export-recipe","action":"run","name":7})", "name: a string"},
        {R"({"cmd":"export-recipe","action":"run","file":3})", "file: a string"},
        {R"({"cmd":"cache-info","entry":7})", "'entry' must be a string"},
        {R"({"cmd":"cache-purge","scope":"older-than","before":1700000000.5})",
         "'before' must be YYYY-MM-DD[THH:MM[:SS]][Z] (UTC) or unix seconds"},
    });
    // A second set of commands, because the checks from here on need the raw answer text or
    // members that ExpectRefusals would reject.
    testsupport::RegisteredCommands commands;
    const auto answer = [&](const char* line) { return commands.AnswerTo(line); };
    // Compares text and not parsed JSON, which fixes the order of the members as well: status,
    // cmd, reason here and for screenshot. The export-recipe and online-review answers below are
    // in alphabetical order, the order in which nlohmann::json writes an object.
    EXPECT_EQ(answer(R"({"cmd":"export-notes"})"),
              R"({"status":"error","cmd":"export-notes","reason":"missing 'output_dir' field"})");
    EXPECT_EQ(answer(R"({"cmd":"screenshot","frame":2})"),
              R"({"status":"error","cmd":"screenshot","reason":"missing 'output' field"})");
    EXPECT_EQ(answer(R"({"cmd":"export-recipe","action":"run","recipe":[]})"),
              R"({"action":"run","cmd":"export-recipe","reason":"recipe must be an object","status":"error"})");
    // A fraction, a negative index beside a valid one, and a text all get the same answer: one bad
    // element refuses the whole list. The expected text uses the delimiter j because "(0-based)"
    // is directly followed by a quote.
    for (const char* clips : {R"({"cmd":"export-recipe","action":"run","name":"D","clips":[1.5]})",
                              R"({"cmd":"export-recipe","action":"run","name":"D","clips":[0,-1]})",
                              R"({"cmd":"export-recipe","action":"run","name":"D","clips":"all"})"})
        EXPECT_EQ(
            answer(clips),
            R"j({"action":"run","cmd":"export-recipe","reason":"clips: an array of playlist indices (0-based)","status":"error"})j")
            << clips;
    // This command gives its reason under "message" instead of "reason", and the action is
    // repeated in the answer.
    EXPECT_EQ(answer(R"({"cmd":"online-review","action":"open","name":5})"),
              R"({"action":"open","cmd":"online-review","message":"name: a string","status":"error"})");
    // Kept in an array of its own because the answers carry the stream's record beside the reason.
    // The size cases ask for the stream to be off and are refused all the same, so width and
    // height are checked whatever "on" says.
    const WrongType stream_cases[] = {
        {R"({"cmd":"stream-enable","on":"yes"})", "missing boolean 'on'"},
        {R"({"cmd":"stream-enable"})", "missing boolean 'on'"},
        {R"({"cmd":"stream-enable","on":false,"width":1.5})", "'width' must be an integer (16 to 4096)"},
        {R"({"cmd":"stream-enable","on":false,"height":"tall"})", "'height' must be an integer (16 to 4096)"},
    };
    for (const WrongType& c : stream_cases) {
        const nlohmann::json refused = nlohmann::json::parse(answer(c.line));
        const char* const line = c.line;
        EXPECT_EQ(refused["status"], "error") << line;
        EXPECT_EQ(refused["reason"], c.reason) << line;
        // Only the presence of the member is checked, as its value depends on the state of the
        // stream.
        EXPECT_TRUE(refused.contains("companion_state")) << "the full status follows: " << line;
    }
}

// Every optional member of every declared command: given null, the request
// is read as without it (a script that writes each key it may send).
TEST(TypedMembers, ANullMemberOfAnyCommandIsReadAsAbsent) {
    // Walks the table of registered commands, so a newly declared optional member is covered
    // without a change here.
    testsupport::RegisteredCommands commands;
    int members = 0;
    for (const auto& [name, entry] : commands.loop.commands.entries) {
        // The false turns exceptions off: an example that is not valid JSON gives a discarded
        // value, which is no object and is replaced on the next line.
        nlohmann::json base = nlohmann::json::parse(entry.doc.example, nullptr, false);
        // The bare command may lack required members. The comparison still holds, since both
        // requests are then refused for the same lack.
        if (!base.is_object()) base = {{"cmd", name}};
        for (const CommandMember& member : entry.members) {
            // A required member given null is a missing one and has to be refused, so the rule
            // tested here does not extend to it.
            if (member.required) continue;
            // Works on a copy, so each member is tried against the full example. The member is
            // removed first because the example may give it a value; removing one that is not
            // there does nothing.
            nlohmann::json without = base;
            without.erase(member.name);
            nlohmann::json with_null = without;
            // The two requests now differ in this one key: for set-wipe and angle, one has no
            // angle and the other has "angle": null.
            with_null[member.name] = nullptr;
            // Each check gets its own arguments and refusal text, so nothing left by one can make
            // the other look equal.
            CommandArgs args_without, args_with_null;
            std::string refusal_without, refusal_with_null;
            // The check is called directly and not through AnswerTo, so no handler runs and the
            // examples are not carried out.
            const MemberCheck check_without = CheckCommandMembers(entry, without, args_without, refusal_without);
            EXPECT_EQ(CheckCommandMembers(entry, with_null, args_with_null, refusal_with_null), check_without)
                << with_null.dump() << ": " << refusal_with_null;
            // Equal verdicts could still come with different reasons, for instance one that names
            // the null member, so the texts are compared too.
            EXPECT_EQ(refusal_with_null, refusal_without) << with_null.dump();
            // The handler learns through Has whether a member was given. A null that counted as
            // given would pass the two checks above and still be acted on.
            EXPECT_EQ(args_with_null.Has(member.name), args_without.Has(member.name)) << with_null.dump();
            ++members;
        }
    }
    // With an empty table, or entries that declare no optional member, the loops would compare
    // nothing and the test would pass.
    EXPECT_GT(members, 0) << "the commands' members were not found";
}

// "export" hands its request whole to the job reader, which reads members no
// entry declares: a null there is absent too, nested values stay as given.
TEST(TypedMembers, AHandlerReadingTheRequestWholeSeesNoNullMember) {
    // Declared before the request so that it is destroyed after it, since a request may still send
    // to its sink when it ends.
    testsupport::RecordingSink sink;
    IpcRequest request(sink, R"({"cmd":"export","codec":null,"audio":null,"in":3,"burn_in":{"text":null}})");
    // The request's JSON is worth comparing only if the line was accepted, so a refusal stops the
    // test here.
    ASSERT_TRUE(request.Accepted());
    // The nulls for codec and audio are gone from the top level, while the null inside burn_in is
    // kept: only the request's own members are dropped, not those of nested objects.
    EXPECT_EQ(request.Json(), nlohmann::json::parse(R"({"cmd":"export","in":3,"burn_in":{"text":null}})"));
    request.Send("{}");  // answered: the request's end sends nothing more
}

}  // namespace
