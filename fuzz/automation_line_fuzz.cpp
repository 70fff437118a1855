// libFuzzer target for what a script sends to the automation port: any bytes
// cut into lines as the server cuts them, each line screened for web
// requests, parsed into a request, and every member of a parsed request read
// by each of the commands' checked argument readers. Nothing may crash, and
// a refused line always comes with its refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "automation/ipc_answers.h"
#include "automation/ipc_arguments.h"
#include "automation/ipc_line_screen.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void ReadEveryWay(const nlohmann::json& request, std::string_view name) {
    std::string text;
    std::string error;
    int64_t number = 0;
    double real = 0.0;
    int32_t row = 0;
    JsonIntOr(request, name);
    JsonStringField(request, name);
    if (!ReadIntArg(request, name, -1000, 1000, true, number, error)) Check(!error.empty());
    if (ReadTextArg(request, name, text, error) == TextArg::Stored) Check(text.size() <= kTextArgLimitBytes);
    const auto member = request.find(std::string(name));
    if (member != request.end()) {
        ReadFiniteNumber(*member, real);
        if (JsonRowIndex(*member, 16, row)) Check(row >= 0 && row < 16);
    }
    GradeStageIndex(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IpcLineScreen screen;
    for (std::size_t start = 0; start <= bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || screen.Check(line) != IpcLineScreen::kPass) continue;
        nlohmann::json request;
        std::string command;
        std::string refusal;
        if (!ParseIpcRequest(line, request, command, refusal)) {
            Check(!refusal.empty());
            continue;
        }
        Check(request.is_object());
        ParseIpcTrackArg(request);
        for (const auto& [name, value] : request.items()) ReadEveryWay(request, name);
    }
    return 0;
}
