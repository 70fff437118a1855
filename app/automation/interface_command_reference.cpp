#include "app/automation/command_reference_parts.h"

namespace {

std::vector<CommandReference> WindowCommands() {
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
        {"set-fullscreen", "Enters or leaves full screen on the next frame, as View > Fullscreen does.",
         {{"value", "true or false, required", "full screen"}}, R"j({"cmd":"set-fullscreen","value":true})j",
         R"j({"cmd":"set-fullscreen","status":"ok","value":true})j"},
        {"set-presentation",
         "Enters or leaves the presentation mode on the next frame: the panels go away until the pointer nears "
         "the bottom of the window.",
         {{"value", "true or false, required", "presentation on"}}, R"j({"cmd":"set-presentation","value":true})j",
         R"j({"cmd":"set-presentation","status":"ok","value":true})j"},
        {"set-ui-scale", "Scales the interface and saves the choice; without \"percent\" only answers the scale.",
         {{"percent", "100, 125, 150 or 200; optional", "the interface's size"}},
         R"j({"cmd":"set-ui-scale","percent":125})j",
         R"j({"cmd":"set-ui-scale","font_scale_percent":100,"percent":125,"previous_percent":100,"restart_for_fonts":true,"saved":true,"status":"ok","ui_scale":1.25})j"},
        {"set-ui-level",
         "Chooses the Essential or the Complete interface and saves it; without \"value\" only answers the level.",
         {{"value", "\"essential\" or \"complete\"; optional", "the level"}},
         R"({"cmd":"set-ui-level","value":"essential"})", R"({"cmd":"set-ui-level","status":"ok","value":"essential"})"},
        {"set-theme",
         "Chooses the display mode and saves it; without \"value\" only answers the mode chosen, as its settings "
         "name. A member other than \"value\" is refused.",
         {{"value", "\"dark\", \"light\", \"neon\" or \"system\" (letter case free), or a settings name; optional",
           "the display mode"}},
         R"({"cmd":"set-theme","value":"light"})", R"({"cmd":"set-theme","status":"ok","value":"clair"})"},
        {"view",
         "Switches the viewer's layout, or presses the layout's key as a person would (it acts on the next frame); "
         "answers the layout on screen and which layouts are offered, with the reason of one that is not.",
         {{"layout", "\"picture\", \"contact-sheet\", \"edit\" or \"steps\"; optional", "the layout to show"},
          {"press_key", "\"contact-sheet\" or \"edit\"; optional, not with \"layout\"", "the layout whose key to press"}},
         R"j({"cmd":"view","layout":"edit"})j",
         R"j({"cmd":"view","layout":"edit","layouts":[{"layout":"picture","offered":true,"refusal":null},{"layout":"contact-sheet","offered":true,"refusal":null},{"layout":"edit","offered":true,"refusal":null},{"layout":"steps","offered":true,"refusal":null}],"status":"ok"})j"},
    };
}

std::vector<CommandReference> ViewerToolCommands() {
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
        {"set-guides",
         "Changes the framing guides; they belong to the playlist, which saves them. Answers as \"get-guides\".",
         {{"mask", "\"none\", \"1.85\", \"2.39\", \"16:9\", \"4:3\" or \"1:1\"; optional", "the frame's mask"},
          {"safe_areas", "true or false; optional", "the safe areas"},
          {"center_cross", "true or false; optional", "the centre cross"},
          {"opacity", "number, 0 to 100; optional", "the mask's opacity in percent"},
          {"off", "true; optional", "takes every guide away first"}},
         R"j({"cmd":"set-guides","mask":"2.39","safe_areas":true})j",
         R"j({"cmd":"set-guides","guides":{"center_cross":false,"mask":"2.39","on":true,"opacity":60,"safe_areas":true},"rects":{...},"status":"ok"})j"},
        {"dump-thumbnails",
         "Writes a track's timeline thumbnails, graded as the timeline shows them, side by side in one PNG and "
         "answers each one's size, mean colour and checksum. Answers \"no timeline thumbnails yet\" before the "
         "first ones are made.",
         {{"output", "text; required for track A", "the PNG file"}, {"track", kTrackMemberRange, "the track"}},
         R"j({"cmd":"dump-thumbnails","output":"/tmp/thumbs.png"})j",
         R"j({"checksum":"654f503fe315a4a8","cmd":"dump-thumbnails","count":33,"frames":[{"checksum":"e6269bfdc3a300d9","frame":0,"height":89,"mean_rgb":[126.4,132.7,126.8],"raw_height":89,"raw_width":160,"width":160},...],"mean_rgb":[...],"missing_raw_pixels":0,"output":"/tmp/thumbs.png","raw_size_refusals":0,"status":"ok","thumb_height":89,"thumb_width":160,"track":"A"})j"},
        {"edit",
         "The edit the playlist makes: shots, length and rate, the playhead's place in it as a frame and a "
         "timecode, each shot's row and span, and the edit band as last drawn. It takes no member.",
         {}, R"j({"cmd":"edit"})j",
         R"j({"band":null,"builds":1,"cmd":"edit","fps":24.0,"frame":15,"other_rate_shots":0,"segment_builds":0,"shot":0,"shot_list":[{"edit_length":96,"first":0,"fps":24.0,"length":96,"row":0,"start":0}],"shots":1,"shots_listed":1,"status":"ok","timecode":"00:00:00:15","total":96,"total_timecode":"00:00:04:00"})j"},
    };
}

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
        {"contact-sheet",
         "Opens, closes and sets the contact sheet as its window's controls do; answers its state and each cell's "
         "figures.",
         {{"open", "true or false; optional", "the sheet's window"},
          {"mode", "\"synced\" or \"free\"; optional", "the cells play together or each its own"},
          {"card_w", "number; held to 80 to 960", "a card's width in pixels"},
          {"zoom", "number; held to 0.15 to 5", "the sheet's zoom"},
          {"reflow", "true or false; optional", "the grid reflows with the window"},
          {"layout_view", "true or false; optional", "the sheet as the viewer's layout"},
          {"layout_clean", "true or false; optional", "pictures only, without labels"},
          {"press_key", "\"layout\"; optional", "presses the layout key"},
          {"size", "[width, height]; held to 200 x 150 to 16384", "the sheet window's size"},
          {"type_text", "text of at most 256 bytes; optional", "typed into the field that has the keyboard"},
          {"reset", "true; optional", "sets the cells' counters to zero"},
          {"trace", "{\"points\": [[u, v], ...], \"max_events\": n} or false; optional",
           "records the cells' drawing at up to 64 points of the sheet"},
          {"trace_read", "true; optional", "adds the recorded trace to the answer"}},
         R"j({"cmd":"contact-sheet","open":true,"card_w":240})j",
         R"j({"active_workers":1,"align_start_frames":true,"auto_reflow":false,"card_w":240.0,"cells":[{"index":0,"label":"sh010 · v001","path":"/shots/sh010.mov","state":"waiting",...}],"cmd":"contact-sheet","layout_clean":false,"layout_view":false,"mode":"synced","open":true,"playhead":46,"playing":false,"selected":0,"status":"ok",...})j"},
        {"steps",
         "Works the steps view: a stack of up to six steps (the playlist on screen, a playlist file, or a list of "
         "media), the step shown, its look, and sending lines of the playlist to a step. Answers the view's "
         "state; a playlist file is read in the background.",
         {{"action",
           "\"status\", \"build\", \"add\", \"find-by-name\", \"set-current\", \"look\", \"rename\", \"remove\", "
           "\"move\", \"clear\", \"display\", \"send\" or \"undo\", required",
           "what to do"},
          {"steps", "for \"build\": 1 to 6 steps", "each {\"current\": true}, {\"playlist\": file} or {\"rows\": "
                                                  "[paths]}, with an optional \"name\""},
          {"step", "for \"add\": one step; for the others: integer 0 to 5", "the step"},
          {"current", "for \"build\": integer", "the step shown first"},
          {"value", "for \"look\": \"stack\", \"wipe\" or \"difference\"; for \"display\": \"stack\" or \"layout\"; "
                    "for \"send\": \"new\"",
           "the choice"},
          {"name", "for \"rename\" and \"send\": text", "the step's name"},
          {"by", "for \"move\": -1 or 1", "the way it moves"},
          {"lines", "for \"send\": 1 to 5000 integers, 0 to 4999", "the playlist lines to send"}},
         R"j({"cmd":"steps","action":"build","steps":[{"current":true}]})j",
         R"j({"active":false,"cmd":"steps","current":0,"display":"stack","look":"stack","max_steps":6,"panes":[...],"status":"ok",...})j"},
        {"steps-of",
         "The steps the Version Board knows for a row's shot: each step's versions, where their media are and "
         "which row of the playlist holds them.",
         {{"row", "integer, 0 to the last row; default the row on screen", "the row"}},
         R"j({"cmd":"steps-of","row":0})j",
         R"j({"builds":1,"cmd":"steps-of","current_step":0,"found":1,"hidden":0,"row":0,"sequence":"SQ010","shot":"sh010","status":"ok","steps":[{"default_version":0,"name":"Comp","versions":[{"available":true,"board_active":true,"department":"comp","name":"v01","number":1,"path":"/shots/sh010_v001.mov","playlist_row":0}]}]})j"},
    };
}

}  // namespace

std::vector<CommandReference> InterfaceCommandReference() {
    std::vector<CommandReference> all = WindowCommands();
    for (auto part : {ViewerToolCommands(), ColourToolCommands(), SheetAndStepsCommands()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
