/*
 * Builds the written reference of the interface's automation commands: for each its name, what it
 * does, the members it takes, a sample request and a sample answer. Small builders return the
 * entries of one area each, and InterfaceCommandReference joins them in a fixed order. Nothing
 * here runs a command or checks a request, so a change to a command's members, limits or answer
 * has to be carried into its entry by hand.
 */
#include "app/automation/command_reference_parts.h"

namespace {

// Fields go by position: name, description, members, sample request, sample answer; empty braces
// mean no members. A member is three texts in turn: its name, the values it takes and what it
// means. Two texts that change places still compile, and only the reference reads wrong.
std::vector<CommandReference> WindowCommands() {
    // A sample holding a closing bracket right before a quote, as the title "Inspector & Tools
    // (Copy 1)" does, needs the raw string form with the "j" delimiter; the plain form would end
    // there. Samples shortened with "..." do not parse as JSON. Figures in a sample belong
    // together: percent 125 gives ui_scale 1.25, and a view at y 28 with height 692 ends at 720,
    // the window's height.
    return {
        {"windows",
         "The main window, its screen's work area, every view with its place on screen and its copies, the open "
         "pop-ups and what the pointer is over.",
         {}, R"j({"cmd":"windows"})j",
         R"j({"cmd":"windows","copies":[],"dpi_scale":1.0,"frame":211,"hovered":{"id":0,"window":""},"max_copies_per_view":4,"monitor":{"h":720,"w":1280,"x":0,"y":0},"popups":[],"status":"ok","views":[{"copies":0,"duplicable":true,"on_screen":true,"rect":{"h":692.0,"w":256.0,"x":0.0,"y":28.0},"title":"Media & Session","view":"media-session"},...],"window":{"h":720,"w":1280,"x":0,"y":0}})j"},
        {"new-window",
         "Opens a copy of a view in a window of its own, as a view's menu does; at most four copies of a view.",
         {{"view", "\"media-session\", \"inspector\", \"timeline\", \"contact-sheet\", \"review-session\", "
                   "\"session-review\", \"chat\", \"console\" or \"viewport\", required",
           "the view"}},
         R"j({"cmd":"new-window","view":"inspector"})j",
         R"j({"cmd":"new-window","number":1,"rect":{"h":390.0,"w":320.0,"x":900.0,"y":130.0},"status":"ok","title":"Inspector & Tools (Copy 1)","view":"inspector"})j"},
        {"close-window", "Closes one copy of a view by its title, or all of them.",
         {{"title", "text", "the copy's title as \"windows\" lists it"},
          {"all", "true; instead of \"title\"", "closes every copy"}},
         R"j({"cmd":"close-window","title":"Inspector & Tools (Copy 1)"})j",
         R"j({"closed":1,"cmd":"close-window","status":"ok"})j"},
        {"reset-layout", "Puts the panels back where a new installation has them and closes the views' copies.", {},
         R"({"cmd":"reset-layout"})", R"({"cmd":"reset-layout","status":"ok"})"},
        {"set-window-size",
         "Resizes the main window (a maximized one is restored first) and keeps it on its screen; refused in full "
         "screen. The answer waits up to half a second for the window manager.",
         {{"width", "integer, required; 640 to the work area's width", "pixels"},
          {"height", "integer, required; 480 to the work area's height", "pixels"}},
         R"j({"cmd":"set-window-size","width":1280,"height":720})j",
         R"j({"asked":[1280,720],"cmd":"set-window-size","framebuffer":[1280,720],"height":720,"left_maximized":false,"pos":[0,0],"status":"ok","width":1280,"work_area":[0,0,1280,720]})j"},
        {"set-ui-scale",
         "Scales the interface and saves the choice; without \"percent\" only answers the scale. A save that fails "
         "answers an error with the reason, \"saved\" false and the scale in force.",
         {{"percent", "100, 125, 150 or 200; optional", "the interface's size"}},
         R"j({"cmd":"set-ui-scale","percent":125})j",
         R"j({"cmd":"set-ui-scale","font_scale_percent":100,"percent":125,"previous_percent":100,"restart_for_fonts":true,"saved":true,"status":"ok","ui_scale":1.25})j"},
        {"set-ui-level",
         "Chooses the Essential or the Complete interface and saves it; without \"value\" only answers the level.",
         {{"value", "\"essential\" or \"complete\"; optional", "the level"}},
         R"({"cmd":"set-ui-level","value":"essential"})", R"({"cmd":"set-ui-level","status":"ok","value":"essential"})"},
    };
}

// The figures in the "edit" sample agree with one another: 96 frames at 24 a second make the total
// timecode 00:00:04:00, and frame 15 reads 00:00:00:15. Changing one means working out the others
// again.
std::vector<CommandReference> ViewerToolCommands() {
    // Texts side by side without a comma join into one, which is how the long list of tool names
    // spans lines. Each piece carries its own trailing space, and a comma lost between two texts
    // silently makes one field of them.
    return {
        {"set-tool",
         "Takes up a drawing tool, as the paint bar does. Any other name, or none, puts the tool down; it is "
         "answered \"ok\" all the same.",
         {{"tool", "\"pen\" (\"brush\"), \"text\", \"arrow\", \"rect\" (\"rectangle\", \"square\", \"shape\"), "
                   "\"circle\" (\"ellipse\"), \"laser\", \"eraser\", \"pipette\" (\"eyedropper\") or \"select\" "
                   "(\"move\"); optional",
           "the tool"}},
         R"({"cmd":"set-tool","tool":"pen"})", R"({"status":"ok","cmd":"set-tool","tool":"pen"})"},
        {"debug-mouse",
         "Moves, presses or lets go of a pointer of the script's own, which the interface sees in the frames it "
         "draws as the mouse; \"release\" hands the pointer back to the mouse.",
         {{"x", "number, with \"y\"", "window pixels from the left"},
          {"y", "number, with \"x\"", "window pixels from the top"},
          {"down", "true or false; optional", "the left button held"},
          {"wheel", "number; held to -20 to 20", "wheel steps"},
          {"release", "true; optional", "ends the script's pointer"},
          {"pen", "object; optional", "a pen's pressure and tilt as the paint tools read them"}},
         R"j({"cmd":"debug-mouse","x":640,"y":360,"down":true})j",
         R"j({"active":true,"alt":false,"cmd":"debug-mouse","status":"ok"})j"},
        {"edit",
         "The edit the playlist makes: shots, length and rate, the playhead's place in it as a frame and a "
         "timecode, each shot's row and span, and the edit band as last drawn. It takes no member.",
         {}, R"j({"cmd":"edit"})j",
         R"j({"band":null,"builds":1,"cmd":"edit","fps":24.0,"frame":15,"other_rate_shots":0,"segment_builds":0,"shot":0,"shot_list":[{"edit_length":96,"first":0,"fps":24.0,"length":96,"row":0,"start":0}],"shots":1,"shots_listed":1,"status":"ok","timecode":"00:00:00:15","total":96,"total_timecode":"00:00:04:00"})j"},
    };
}

// Every member here is marked optional inside the text of its accepted values, because a member
// entry has no separate field for that; "required" is written the same way in the other builders.
std::vector<CommandReference> ColourToolCommands() {
    return {
        {"color-panel",
         "Works the Colour panel as a person does: which track it grades, before/after, the level pickers, Auto "
         "levels, the Curves and Hue ranges windows, and saving or applying a preset. Answers the panel's state.",
         {{"target", "\"A\", \"B\" or \"A+B\"; optional", "the track graded; B needs a clip on track B"},
          {"before_after", "true or false; optional", "shows the picture without its grade"},
          {"picker", "\"black\", \"grey\", \"white\" or \"none\"; optional", "the level picker taken up"},
          {"levels_auto", "true or false; optional", "runs Auto levels from the scopes' histogram"},
          {"curves_window", "true or false; optional", "the Curves window"},
          {"hue_ranges_window", "true or false; optional", "the Hue ranges window"},
          {"preset_save", "text; optional", "saves the grade as a preset of that name"},
          {"preset_apply", "text; optional", "applies the preset of that name"}},
         R"j({"cmd":"color-panel","before_after":true})j",
         R"j({"before_after":true,"cmd":"color-panel","curves":{...},"exposure":0.0,"groups":{...},"status":"ok",...})j"},
    };
}

std::vector<CommandReference> SheetAndStepsCommands() {
    return {
    };
}

}  // namespace

// Nothing sorts the list or looks for a name that occurs twice, so keeping names unique is up to
// the builders.
std::vector<CommandReference> InterfaceCommandReference() {
    std::vector<CommandReference> all = WindowCommands();
    // The braces build all the parts before the first pass; each pass then copies one part and
    // appends its entries, so an empty part adds nothing. A new builder reaches the reference only
    // when it is named here.
    for (auto part : {ViewerToolCommands(), ColourToolCommands(), SheetAndStepsCommands()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
