/*
 * Gives the loop a window system made from its GLFW window.
 */
#include "app/loop/loop_wiring.h"

#include <GLFW/glfw3.h>

#include "app/loop/frame_end.h"
#include "app/loop/player_loop_start.h"

void ConnectFrameEnd(PlayerLoop& loop) { loop.window_system = MakeGlfwWindowSystem(loop.window); }
