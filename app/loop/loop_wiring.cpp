#include "app/loop/loop_wiring.h"

#include <GLFW/glfw3.h>

#include "app/loop/player_loop.h"

void ConnectFrameEnd(PlayerLoop& loop) {
    loop.frame_end_hooks = GlfwFrameEndHooks(loop.window, {});
    loop.frame_end_hooks.publish_playing = [&loop](bool playing) { loop.owner.outlets.playing.store(playing); };
    CheckFrameEndHooks(loop.frame_end_hooks);
}
