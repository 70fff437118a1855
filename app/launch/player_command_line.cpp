/*
 * Holds the player's command line as data and decides from it what a launch should do. The tables
 * of options, environment variables, files and exit statuses are put together once and shared
 * through PlayerCommandLine. ChooseLaunchAnswer walks the arguments against the same option table
 * that feeds the usage, so what is described and what is accepted come from one place. It only
 * picks an answer: printing is done by AnswerLaunch, and reading the values into a record by
 * ParseLaunchOptions.
 */
#include "app/launch/player_command_line.h"

#include <utility>

#include "app/launch/launch_options.h"
#include "export/headless_export_usage.h"
#include "foundation/app_link_scheme.h"
#include "foundation/working_folder_names.h"
#include "platform/shader_disk_cache.h"

namespace {

// Each row has a name, a value placeholder and a description. The placeholder is more than text:
// TakesValue reads it to decide whether the next argument belongs to the option. A new value
// option left with an empty placeholder would have its value judged as an argument of its own. An
// option that ParseLaunchOptions reads but that has no row here is refused as unknown, unless the
// launch is an export.
std::vector<CommandLineOption> PlayerOptions() {
    return {
        {"--video", "FILE", "Open FILE, even when its name starts with a dash."},
        {"--frame", "N",
         "Start on frame N of the first clip, counted from 0; any other value is refused with exit "
         "status 2."},
        {"--ipc-port", "PORT",
         "Listen for automation commands on 127.0.0.1:PORT (1 to 65535); any other value is refused with exit "
         "status 2. A player started without it listens on 5556 (one started by --singleshot on none). When "
         "another program holds the port, the player says so on standard error and in its window, naming the "
         "port and who holds it, and runs without the channel. A run given this option is taken as scripted: no "
         "welcome question and no update offer. It also takes no part in the one-player hand-off: it hands "
         "nothing to a running player and is handed nothing, so a file opened from the desktop meanwhile starts a "
         "player of its own on the same profile."},
        {"--review-dir", "FOLDER",
         "Write the review folder FOLDER at the close (staged in FOLDER.part, published whole)."},
        {"--export", "[JOB.json] [EXPORT OPTIONS]",
         "Export without a window and exit (see the exit status). The export options follow below."},
        {"--singleshot", "",
         "Start a player of its own beside the user's, with a private profile that starts from a copy of the "
         "user's settings, and end with its exit status."},
        {"--singleshot-child", "", "Used by --singleshot for the player it starts."},
        {"--fullscreen-test", "", "Toggle full screen during playback, then close the player."},
        {"--self-crash", "", "Crash on purpose once started, to check the crash report."},
        {"--help", "", "Print this usage and exit (also -h)."},
        {"--version", "", "Print the version and the versions of the linked libraries and exit."},
        {"--", "",
         "Every argument after it is a file, even one whose name starts with a dash (./-name opens such a "
         "file too; -x before it is refused as an unknown option)."},
    };
}

// Text for the help only. No variable is read here, so a change in the code that reads one has to
// be carried into its row by hand.
std::vector<EnvironmentVariable> PlayerEnvironment() {
    return {
        {"APPDATA, XDG_CONFIG_HOME, HOME",
         "The profile folder is $APPDATA/DovraneReview when APPDATA is set, else $XDG_CONFIG_HOME/DovraneReview, "
         "else ~/.config/DovraneReview; ~ is $HOME, else the home folder of the password database."},
        {"XDG_CACHE_HOME", "The cache folder: $XDG_CACHE_HOME/DovraneReview, else ~/.cache/DovraneReview."},
        {"LOCALAPPDATA",
         "When set, the root of the compression cache in place of the cache folder (for tests and launchers that "
         "keep a player's files apart)."},
        {"XDG_DATA_HOME",
         "The dictation models: $XDG_DATA_HOME/dovrane-review/models, else "
         "~/.local/share/dovrane-review/models. Fonts come from the system's font folders and "
         "fontconfig, whatever the environment."},
        {"XDG_RUNTIME_DIR",
         "The private folder of the single-instance channel and of single-shot profiles (else "
         "/tmp/dovrane-review-UID); also used to reach the desktop keyring."},
        {"XDG_SESSION_ID", "Keeps the single-instance channel of one desktop session apart from another's."},
        {"XDG_DOCUMENTS_DIR", "Where notes files are offered to be saved."},
        {"DBUS_SESSION_BUS_ADDRESS", "The desktop keyring (Secret Service) that keeps tracker secrets."},
        {"DISPLAY, WAYLAND_DISPLAY", "The display of the window and of the zenity file choosers."},
        {"XRDP_SESSION",
         "Set (as xrdp sets it): a remote desktop session, where full screen leaves the picture to the compositor, "
         "as it does when DISPLAY names another machine."},
        {"MESA_SHADER_CACHE_DIR, MESA_GLSL_CACHE_DIR, MESA_SHADER_CACHE_DISABLE, MESA_GLSL_CACHE_DISABLE, "
         "MESA_DISK_CACHE_SINGLE_FILE, MESA_DISK_CACHE_DATABASE",
         "The OpenGL driver's shader disk cache (Mesa's own variables): the player writes the cache's index "
         "through before the window starts, so a cache disk that fills while it runs cannot crash it, and turns "
         "the cache off for the run where it cannot (a full disk, or one of the driver's other cache layouts "
         "asked for); the log says which, with the room left in the cache's folder."},
        {"USER", "The user's name, before the password database."},
        {"PATH",
         "Where ffmpeg, zenity, xdg-open, gsettings, xclip and python3 are looked for (never Ruffle's "
         "exporter)."},
        {"LC_ALL, LC_MESSAGES, LANG", "The language named in a sent log."},
        {"HTTPS_PROXY, HTTP_PROXY, NO_PROXY", "The proxy of tracker and relay connections (lower-case names too)."},
        {"SSL_CERT_FILE", "A certificate file added to the system's roots for session connections."},
        {"DOVRANE_TRACKER_<SITE>_SECRET", "A tracker site's secret, in place of the keyring's."},
        {"DOVRANE_NO_PLAIN_SECRETS",
         "1, true, yes or on (a studio sets it system-wide): no secret in a plain file when no desktop keyring "
         "(Secret Service) answers; the sign-in then asks each time."},
        {"DOVRANE_RELAY_URL", "The relay of hosted sessions and online reviews."},
        {"DOVRANE_GOOGLE_CLIENT_ID", "The studio's Google sign-in client ID."},
        {"DOVRANE_SSO_LISTENER_PORT", "The local port that takes the sign-in's answer (default 8080)."},
        {"DOVRANE_GOOGLE_AUTH_URL, DOVRANE_GOOGLE_TOKEN_URL, DOVRANE_GOOGLE_USERINFO_URL, DOVRANE_GOOGLE_PEOPLE_URL, "
         "DOVRANE_GOOGLE_GMAIL_URL",
         "Other addresses of the sign-in's provider (https, or this machine)."},
        {"DOVRANE_RUFFLE_EXPORTER", "Ruffle's exporter program, which draws Flash (.swf) files."},
        {"DOVRANE_KEYBOARD_LAYOUT", "Use the us, fr, de or gb layout in place of the one XKB reports."},
        {"DOVRANE_R3D_OPENCL_DEVICE",
         "The OpenCL device that debayers R3D frames; \"first\" keeps the loader's order."},
        {"QJ_GPU_DECODE_API", "The GPU video decoder to open: nvdec or vaapi."},
        {"DOVRANE_NO_UPDATE_CHECK", "1, true, yes or on: no update check."},
        {"DOVRANE_SEND_LOG_URL",
         "Where Help > Send Log sends the log, taken only when it names this machine (a test receiver); any other "
         "address is ignored and the log goes to the built-in service."},
        {"DOVRANE_SHOW_WELCOME", "1: ask the first-launch question even under --ipc-port."},
        {"DOVRANE_SHOW_RELEASE_NOTES", "1: show What's New even under --ipc-port."},
        {"DOVRANEPLAYER_VERBOSE",
         "Any value but empty or 0: a verbose debug log, with the per-frame decode trace. Standard output carries "
         "the debug log's lines (player_debug.log in the profile folder holds them too), verbose or not."},
        {"DOVRANEPLAYER_NO_CRASH_HANDLER", "Any value but empty or 0: no crash handler, no crash report."},
        {"QJ_INSTANCE_NAME_SUFFIX",
         "1 to 32 of A-Z a-z 0-9 _ -: a single-instance channel of its own, apart from other players."},
        {"DOVRANE_SINGLESHOT_HOME_CONFIG", "Set by --singleshot for its child: the user's own settings folder."},
        {"QJ_SIMULATED_RAM_GB, QJ_SIMULATED_COMMIT_GB", "Pose as a machine with this much memory (tests)."},
        {"QJ_TEXTURE_GUARD", "Starting with 1: check every released thumbnail texture (tests)."},
        {"KVOR_TRACE, KVOR_NO_SIMD", "Trace the KVOR reader; read KVOR without SIMD (tests)."},
        {"DOVRANE_UPDATE_MANIFEST_URL",
         "Fetch the update manifest from this address instead; its signature is checked as ever."},
    };
}

// A file or folder of the install, which only the install knows the prefix
// of: the installed man page has it put in (cmake/DovraneInstallManPage.cmake).
std::string UnderPrefix(const std::string& path, const std::string& text) { return "<prefix>/" + path + ": " + text; }

// Fills the whole help record in one go. PlayerCommandLine calls it a single time and keeps the
// result, so the texts cannot depend on anything that changes while the player runs.
CommandLineHelp MakePlayerCommandLine() {
    CommandLineHelp help;
    // AnswerLaunch spells the same name in its refusal lines, so a new name has to be set in both
    // places.
    help.program = "DovraneReview";
    help.summary = "review player for film, animation and VFX";
    help.synopsis = {"[OPTION]... [FILE | PLAYLIST.qjl | FOLDER | dovranereview:LINK]...",
                     "--export [JOB.json] [EXPORT OPTIONS]", "--help | --version"};
    help.description =
        "Plays movies, image sequences, camera-raw clips and pictures at full frame rate, compares versions, takes "
        "drawings and notes, exports, syncs with production trackers and hosts live review sessions. A file given "
        "while a player of the same user runs is handed to that player. A dovranereview: link opens the link only.";
    // The player's own options go here and the export options into sections below, which keeps the
    // two groups apart in the record.
    help.options = PlayerOptions();
    CommandLineSection exports{"Export options",
                               "DovraneReview --export [JOB.json] [OPTION]... exports one job; "
                               "the value of an option may also follow an \"=\" (--codec=h264).",
                               {}};
    // The rows come from the export's own usage header, so a new export option is described there
    // and not in this function.
    exports.options = HeadlessExportOptions();
    CommandLineSection recipes{"Export with a recipe",
                               "DovraneReview --export --recipe RECIPE.json --source CLIP "
                               "[OPTION]... exports every output of a recipe; it takes only "
                               "these options.",
                               {}};
    recipes.options = RecipeExportOptions();
    // The list copies both sections as they are at this moment. Options assigned to exports or
    // recipes after this line would not reach the help.
    help.sections = {exports, recipes};
    help.environment = PlayerEnvironment();
    // Folder names that the program also uses elsewhere are taken from their constants, so a
    // renamed folder shows up in the text without an edit here.
    help.files = {
        "~/.config/DovraneReview/: the profile: session_config.json, keymap.json, naming_rules.json, trackers.json, "
        "layouts, the autosave, the debug log and the player's Flash renders (" +
            std::string(kFlashRendersFolderName) + ").",
        "~/.cache/DovraneReview/: the disk caches (DovraneCache, CompressionCache) and the Flash renders of a "
        "headless export (" +
            std::string(kFlashRendersFolderName) + ").",
        "~/.cache/" + std::string(kNotesStagingCacheName) + "/" + kNotesStagingFolderName +
            "/: where the review of a notes file is staged before it is published.",
        UnderPrefix("share/dovrane-review/", "the logo, icons and licence notices."),
        UnderPrefix("share/doc/dovrane-review/",
                    "the README, the guide (html/guide/index.html) and the automation "
                    "reference (html/automation.html), which the Help menu opens."),
        UnderPrefix("lib/dovrane-review/dovrane-stream", "the streaming companion."),
        UnderPrefix("lib/dovrane-review/dovrane-images.so",
                    "the image library's module, loaded by the first picture that needs it."),
    };
    // Statuses 0 and 2 are the ones AnswerLaunch gives: 0 for the usage and the version, 2 for an
    // unknown option or a refused value. A change to its return values belongs in this table as
    // well.
    help.exit_statuses = {
        {0,
         "The player closed normally, the files were handed to the running player, --help or --version "
         "answered, or every export was written."},
        {1,
         "The window could not be opened, or the export's checks refused every job before it wrote anything: "
         "no source or no output, an export setting out of its range (such as --fps 5000, --step 0 or --in -3) or "
         "settings that do not go together (such as PCM sound in MP4)."},
        {2,
         "The command line was refused: an unknown option or export flag, an option without its value, a player "
         "option's value refused (such as --ipc-port 0 or --frame abc), an export value that is not a number or "
         "a name its flag knows (such as --crf high or an unknown --preset or --codec), or a job or recipe file "
         "that cannot be read or holds a value of the wrong kind; or an export started and failed."},
        {71, "--singleshot could not start its player."},
        {74, "The review folder of --review-dir could not be completed."},
        {75,
         "--review-dir was refused because a player is already open (start the review with --singleshot or "
         "--ipc-port)."},
    };
    help.see_also = {"DovraneUpdateWaiter(1)", "the guide in <prefix>/share/doc/dovrane-review/html/guide/index.html",
                     "the automation reference in <prefix>/share/doc/dovrane-review/html/automation.html"};
    return help;
}

// A placeholder alone is not enough to go by: --export shows one in the usage, but its job file
// may be left out, so the argument after it must not be claimed as a value. "--video" with "FILE"
// gives true, "--self-crash" with an empty placeholder gives false.
bool TakesValue(const CommandLineOption& option) { return !option.value.empty() && option.name != "--export"; }

// A script that names a port must reach that port, never the default one
// another player may be listening on.
std::string AutomationPortRefusal(const std::string& value) {
    // An empty value gets a wording of its own, as there is nothing to quote back. ValueRefusal
    // hands over an empty text both for a missing value and for one given as "".
    if (value.empty()) return "--ipc-port needs a port, 1 to 65535";
    return "--ipc-port " + value + ": the port is a whole number from 1 to 65535";
}

// A start frame that cannot be read would start the clip at its head as if
// no frame had been asked.
std::string StartFrameRefusal(const std::string& value) {
    // Same split as for the port: "--frame abc" is answered with the value in the line, a bare
    // "--frame" with what it needs.
    if (value.empty()) return "--frame needs a frame number, 0 or more";
    return "--frame " + value + ": the frame is a whole number, 0 or more";
}

// Why `value` cannot follow `option`; empty when it can. A missing or empty
// value is refused too: a value option never stands alone.
std::string ValueRefusal(const CommandLineOption& option, const std::string& value) {
    // Uses the reader that ParseLaunchOptions goes through for the port, so both agree on the
    // range: "65535" gives an empty refusal, "65536" and "0" a text.
    if (option.name == "--ipc-port") return ReadAutomationPortText(value) ? "" : AutomationPortRefusal(value);
    // Frame 0 is accepted, being the first frame; "-1" is refused, although -1 is the record's own
    // mark for no frame asked.
    if (option.name == "--frame") return ReadStartFrameText(value) ? "" : StartFrameRefusal(value);
    // The other value options take whatever text follows, as long as there is some. An empty value
    // for --video gives "--video needs a value (FILE)". Whether the file or folder exists is not
    // looked at here.
    if (value.empty()) return option.name + " needs a value (" + option.value + ")";
    return "";
}

// The length test leaves out the lone "--", which ends the options and is not one itself.
bool IsLongOption(const std::string& argument) { return argument.size() > 2 && argument.starts_with("--"); }

// "-x": the player has no short option but -h, and a file whose name starts
// with a dash is given after "--" or as ./-name.
bool IsShortOption(const std::string& argument) {
    // A single "-" is too short to match and passes as a file name. "-x" and "-clip.mov" match;
    // "--x" does not, because of its second dash.
    return argument.size() >= 2 && argument[0] == '-' && argument[1] != '-';
}

}  // namespace

// The record is built at the first call and lives until the program ends, so callers may hold on
// to the reference. Later calls cost no rebuilding.
const CommandLineHelp& PlayerCommandLine() {
    static const CommandLineHelp help = MakePlayerCommandLine();
    return help;
}

// Goes through the arguments from left to right and gives run when nothing stands against the
// launch. Help and version end the walk at once and win over a problem met earlier: "--bogus
// --help" prints the usage. Problems do not end it, so that a later --help can still be found.
LaunchAnswerChoice ChooseLaunchAnswer(const std::vector<std::string>& arguments) {
    // Found out before the walk because --export may come after the options it concerns: in "--fps
    // 24 --export", --fps would otherwise be refused as unknown before --export is reached.
    const bool exporting = GivesOption(arguments, "--export");
    LaunchAnswerChoice choice;
    // Keeps the earliest problem and drops later ones, so the user is told about the leftmost
    // mistake: "--bogus --frame abc" names --bogus. It works as long as a fresh choice starts out
    // as run.
    const auto keep_first = [&choice](LaunchAnswerChoice problem) {
        if (choice.answer == LaunchAnswer::run) choice = std::move(problem);
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // What follows is a file, whatever it looks like: "-- --help" opens a file named "--help"
        // and prints no usage.
        if (argument == kEndOfOptions) break;
        // Tested ahead of the export check below, so "--export --help" gets the usage too.
        if (argument == "--help" || argument == "-h") return {LaunchAnswer::help, "", ""};
        if (argument == "--version") return {LaunchAnswer::version, "", ""};
        // In an export, the remaining arguments are not judged here, as the table holds no export
        // flags. A link is no option either and passes unexamined.
        if (exporting || IsAppLink(argument)) continue;
        // "-h" was answered above, so a short option that gets this far is unknown. The walk goes
        // on through the next test, which skips anything that is not a long option.
        if (IsShortOption(argument)) keep_first({LaunchAnswer::unknown_option, argument, ""});
        // Plain paths leave here and are never refused; a missing file is not this function's
        // concern.
        if (!IsLongOption(argument)) continue;
        const auto option = FindOption(PlayerCommandLine(), argument);
        if (!option) keep_first({LaunchAnswer::unknown_option, argument, ""});
        // The order of the two tests matters: the option may be empty here, and it is looked into
        // only once it is known to be there.
        if (!option || !TakesValue(*option)) continue;
        const bool has_value = i + 1 < arguments.size();
        // A value option at the very end is handed an empty text, so that a missing value takes
        // the same way to a refusal as an empty one.
        const std::string refusal = ValueRefusal(*option, has_value ? arguments[i + 1] : "");
        if (!refusal.empty()) keep_first({LaunchAnswer::refused, "", refusal});
        // Steps over the value so that it is not judged as an option. In "--video -clip.mov" the
        // file name would otherwise be refused as an unknown short option, and in "--video --help"
        // the second text is the file's name, not a request for the usage. ParseLaunchOptions
        // takes the next argument in the same way, and the two have to stay in step.
        if (has_value) ++i;
    }
    return choice;
}
