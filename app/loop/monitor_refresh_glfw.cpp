#include "app/loop/turn_diagnostics.h"

#include <GLFW/glfw3.h>

namespace {

std::vector<MonitorPlace> MonitorPlaces(GLFWmonitor** monitors, int count) {
    std::vector<MonitorPlace> places;
    for (int i = 0; i < count; ++i) {
        MonitorPlace place;
        glfwGetMonitorPos(monitors[i], &place.x, &place.y);
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitors[i])) {
            place.width = mode->width;
            place.height = mode->height;
            place.refresh = mode->refreshRate;
        }
        places.push_back(place);
    }
    return places;
}

int IndexOf(GLFWmonitor** monitors, int count, GLFWmonitor* monitor) {
    for (int i = 0; i < count; ++i)
        if (monitors[i] == monitor) return i;
    return -1;
}

}  // namespace

GLFWmonitor* MonitorOfWindow(GLFWwindow* window) {
    if (window == nullptr) return glfwGetPrimaryMonitor();
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    if (monitors == nullptr || count <= 0) return nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &width, &height);
    const int index =
        MonitorHoldingWindow(MonitorPlaces(monitors, count), IndexOf(monitors, count, glfwGetWindowMonitor(window)),
                             IndexOf(monitors, count, glfwGetPrimaryMonitor()), x, y, width, height);
    return index >= 0 ? monitors[index] : nullptr;
}

double MonitorRefreshRate(GLFWwindow* window) {
    GLFWmonitor* monitor = MonitorOfWindow(window);
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    return RefreshRateOrDefault(mode != nullptr ? mode->refreshRate : 0);
}
