// The viewport's overlays over a 3840 x 2160 interface frame: the frame with
// the picture alone (the reference, run side by side) against the same frame
// with every overlay on: the info line cut to its slots, a two-row info bar,
// both A/B labels, the spinner, a toast and the pixel probe. Goal: the frame
// with overlays costs at most 1.5x the picture alone. Then, under a display,
// a 1080p24 ProRes clip played for 10 s in the player with the info bar on:
// the goal is 0 late frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "bench/bench_media.h"
#include "bench/bench_player.h"
#include "bench/bench_harness.h"
#include "tests/support/headless_imgui.h"
#include "ui/overlay_geometry.h"
#include "ui/toolkit/caption_text.h"
#include "ui/viewport/info_bar_layout.h"
#include "ui/viewport/viewport_overlay_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kFrameGoal = 1.5;
constexpr float kWidth = 3840.0f, kHeight = 2160.0f;

// The interface around the viewer, the same on both sides: the menu bar and
// an inspector column of labelled controls.
void InterfaceAround() {
    if (ImGui::BeginMainMenuBar()) {
        for (const char* menu : {"File", "Edit", "View", "Playback", "Review", "Colour", "Window", "Help"}) {
            if (ImGui::BeginMenu(menu)) ImGui::EndMenu();
        }
        ImGui::EndMainMenuBar();
    }
    ImGui::SetNextWindowPos(ImVec2(kWidth - 600.0f, 40.0f));
    ImGui::SetNextWindowSize(ImVec2(600.0f, kHeight - 40.0f));
    ImGui::Begin("Inspector", nullptr, ImGuiWindowFlags_NoDecoration);
    static float values[24] = {};
    for (int i = 0; i < 24; ++i) {
        ImGui::PushID(i);
        ImGui::Text("Setting %d", i);
        ImGui::SameLine(200.0f);
        ImGui::SliderFloat("##value", &values[i], 0.0f, 1.0f);
        ImGui::PopID();
    }
    ImGui::End();
}

// One interface frame: the interface and the viewer's window holding the
// picture, and with `overlays` everything the viewport draws over it.
void InterfaceFrame(bool overlays) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(kWidth, kHeight);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    InterfaceAround();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("Viewport", nullptr, ImGuiWindowFlags_NoDecoration);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 p0(0.0f, 60.0f), p1(kWidth, kHeight - 60.0f);
    list->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)), p0, p1);
    if (overlays) {
        ImFont* font = ImGui::GetFont();
        const float size = ImGui::GetFontSize() * 0.75f;
        const auto width = [&](const char* text) { return font->CalcTextSizeA(size, 1e9f, 0.0f, text).x; };
        // Info line with its decode text, lowered past two overlays.
        const char* info =
            "1920\xC3\x97"
            "1080 (proxy 1/2 \xC2\xB7 original 3840\xC3\x97"
            "2160) [A Locked: 10, B Locked: 12]";
        const char* decode = "Decoding is too slow: some frames are skipped.";
        InfoLinePlacement line =
            PlaceInfoLine({p0.x, p1.x, p0.y, 0.0f, kWidth, 0.0f}, size, width(info), width(decode));
        LowerInfoLine(line,
                      InfoLineLift({line.x0, line.y0, line.x1, line.y1}, {{3000, 0, 3840, 40}, {0, 0, 400, 30}}, 4));
        DrawTextEllipsized(list, font, size, ImVec2(line.info.x, line.info.y), 0xFFFFFFFFu, info, line.info.right);
        DrawTextEllipsized(list, font, size, ImVec2(line.decode.x, line.decode.y), 0xFF00A0FFu, decode,
                           line.decode.right);
        // Info bar: two rows of three texts at the picture's foot.
        const char* texts[6] = {
            "shot_010_comp_v003.mov", "SH010", "00:00:12:04", "Jo Reviewer", "2026-12-20", "1920x1080"};
        float top = p1.y - 2.0f * (size + 6.0f) - 12.0f;
        for (int row = 0; row < 2; ++row) {
            const float widths[3] = {width(texts[row * 3]), width(texts[row * 3 + 1]), width(texts[row * 3 + 2])};
            const InfoBarRowPlace place = PlaceInfoBarRow(widths, 6.0f, {p0.x, p1.x}, {0.0f, kWidth});
            list->AddRectFilled(ImVec2(place.left, top), ImVec2(place.right, top + size + 6.0f), 0xA0000000u, 4.0f);
            list->AddText(font, size, ImVec2(place.left + 6.0f, top), 0xFFFFFFFFu, texts[row * 3]);
            list->AddText(font, size, ImVec2((place.left + place.right - widths[1]) * 0.5f, top), 0xFFFFFFFFu,
                          texts[row * 3 + 1]);
            list->AddText(font, size, ImVec2(place.right - 6.0f - widths[2], top), 0xFFFFFFFFu, texts[row * 3 + 2]);
            top += size + 6.0f;
        }
        // A/B labels, spinner, a toast and the probe readout.
        for (const char* label : {"A  shot_010_comp_v002.mov", "B v003  shot_010_comp_v003.mov"}) {
            const float x = label[0] == 'A' ? 20.0f : kWidth * 0.5f + 20.0f;
            list->AddRectFilled(ImVec2(x, 80.0f), ImVec2(x + width(label) + 10.0f, 110.0f), 0xC0202020u, 4.0f);
            list->AddRect(ImVec2(x, 80.0f), ImVec2(x + width(label) + 10.0f, 110.0f), 0xFF3080FFu, 4.0f, 0, 1.5f);
            list->AddText(font, size * 1.6f, ImVec2(x + 5.0f, 82.0f), 0xFFFFFFFFu, label);
        }
        const ImVec2 centre(kWidth * 0.5f, kHeight * 0.5f);
        list->AddCircle(centre, 35.0f, 0x60FFFFFFu, 32, 4.0f);
        ImVec2 arc[33];
        for (int i = 0; i <= 32; ++i) {
            const float a = 1.8f * static_cast<float>(i) / 32.0f;
            arc[i] = ImVec2(centre.x + 35.0f * std::cos(a), centre.y + 35.0f * std::sin(a));
        }
        list->AddPolyline(arc, 33, 0xFFFFFFFFu, 0, 4.0f);
        list->AddRectFilled(ImVec2(kWidth - 520.0f, 70.0f), ImVec2(kWidth - 20.0f, 110.0f), 0xE0303030u, 6.0f);
        DrawTextEllipsized(list, font, size, ImVec2(kWidth - 510.0f, 80.0f), 0xFFFFFFFFu,
                           "The review export failed: the folder cannot be written", kWidth - 30.0f);
        list->AddRectFilled(ImVec2(1200.0f, 900.0f), ImVec2(1500.0f, 930.0f), 0xC0000000u, 3.0f);
        list->AddText(font, size, ImVec2(1206.0f, 906.0f), 0xFFFFFFFFu, "R 0.998 G 0.998 B 0.998  White (1.0)");
    }
    ImGui::End();
    ImGui::Render();
}

void Measure(benchmark::State& state, bool overlays) {
    HeadlessImGui imgui;
    for (auto _ : state) {
        InterfaceFrame(overlays);
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    benchharness::KeepIterationRate(state, "frames_per_second");
}

void BM_PictureAlone(benchmark::State& state) { Measure(state, false); }
void BM_EveryOverlayOn(benchmark::State& state) { Measure(state, true); }

BENCHMARK(BM_PictureAlone)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryOverlayOn)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

// The player's late frames over 10 s of a 1080p24 ProRes clip with the info
// bar on or off; -1 when the player could not be driven.
int LateFrames(bool info_bar) {
    char pattern[] = "/tmp/dovrane-bench-overlays-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return -1;
    const fs::path home = pattern;
    const std::string clip = (home / "clip_1080p24.mov").string();
    if (benchmedia::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=24:d=14",
                                "-c:v", "prores_ks", "-profile:v", "2", clip},
                               benchmedia::ErrorOutput::Show) != 0)
        return -1;
    fs::create_directories(home / ".config" / "DovraneReview");
    std::ofstream(home / ".config" / "DovraneReview" / "session_config.json")
        << (info_bar ? R"({"info_bar_enabled": true})" : R"({"info_bar_enabled": false})");
    benchplayer::LineClient client;
    const uint16_t port = benchplayer::FreePort();
    int late = -1;
    if (benchplayer::StartPlayer(home, clip, port) && client.Connect(port, 60s)) {
        client.Send("{\"cmd\":\"pause\"}\n");
        client.AwaitAnswers(1);
        std::this_thread::sleep_for(2s);
        client.Send("{\"cmd\":\"status\"}\n");
        std::string before, after;
        client.NextAnswer(before);
        client.Send("{\"cmd\":\"seek\",\"frame\":0}\n{\"cmd\":\"play\"}\n");
        client.AwaitAnswers(2);
        std::this_thread::sleep_for(10s);
        client.Send("{\"cmd\":\"pause\"}\n");
        client.AwaitAnswers(1);
        client.Send("{\"cmd\":\"status\"}\n");
        client.NextAnswer(after);
        const auto late_of = [](const std::string& line) {
            const nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
            return answer.is_object() ? answer["playback"].value("late_frames", 0) : 0;
        };
        const nlohmann::json shown = nlohmann::json::parse(after, nullptr, false);
        if (info_bar && shown.is_object() && !shown["viewport"]["info_bar"].value("shown", false))
            std::printf("(the info bar was not shown)\n");
        late = late_of(after) - late_of(before);
    }
    benchplayer::StopPlayer();
    std::error_code ignored;
    fs::remove_all(home, ignored);
    return late;
}

void Summary(const benchmedia::RateCollector& reporter, const benchharness::RunLoads&) {
    // Rates: the overlaid frame takes `ratio` times as long.
    if (const double ratio = reporter.RatioOf("BM_PictureAlone", "BM_EveryOverlayOn"); ratio > 0.0)
        std::printf(
            "\n3840 x 2160 interface frame with every overlay on: %.2fx the picture alone (goal: at most "
            "%.1fx) %s\n",
            ratio, kFrameGoal, benchharness::Verdict(ratio <= kFrameGoal, "MET"));
}

}  // namespace

int main(int argc, char** argv) {
    if (benchharness::RunRates(argc, argv, {"frames_per_second", {}, {}, Summary}) != 0) return 1;
    if (std::getenv("DISPLAY") == nullptr) {
        std::printf("No display: the playback measure needs xvfb-run.\n");
        return 0;
    }
    const int plain = LateFrames(false), late = LateFrames(true);
    if (late < 0 || plain < 0) std::printf("The player could not be driven for the playback measure.\n");
    else
        std::printf(
            "1080p24 ProRes for 10 s: %d late frames with the info bar on, %d with it off (goal: 0 with "
            "it on) %s\n",
            late, plain, late == 0 ? "MET" : "NOT MET");
    return 0;
}
