// The cost of drawing text whose letters join or reorder: a chat of 200
// wrapped messages in Devanagari, each measured and drawn in a 420-pixel
// column frame after frame, against the same chat in Latin letters (which
// the library draws itself). Every Devanagari stretch goes through HarfBuzz,
// and wrapping measures a line's words as drawn, so the goal is a frame
// within 4x the Latin one; the summary prints both and the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <imgui.h>

#include "bench/bench_harness.h"
#include "tests/support/headless_imgui.h"
#include "ui/font_fallback.h"
#include "ui/fonts.h"

namespace {

constexpr int kMessages = 200;
constexpr float kColumn = 420.0f;
constexpr double kGoal = 4.0;

std::vector<std::string> Chat(const std::vector<std::string>& words) {
    std::vector<std::string> messages;
    for (int m = 0; m < kMessages; ++m) {
        std::string text = "sh0" + std::to_string(10 + m % 40) + ":";
        for (int w = 0; w < 14; ++w) text += " " + words[(m * 7 + w * 3) % words.size()];
        messages.push_back(text);
    }
    return messages;
}

const std::vector<std::string>& Devanagari() {
    static const std::vector<std::string> chat =
        Chat({"नमस्ते", "क्षमा", "रंग", "ठीक", "है", "प्रकाश", "छाया", "दृश्य", "संस्करण", "स्वीकृत", "अगला", "शॉट"});
    return chat;
}

const std::vector<std::string>& Latin() {
    static const std::vector<std::string> chat = Chat({"namaste", "kshama", "rang", "theek", "hai", "prakash", "chhaya",
                                                       "drishya", "sanskaran", "sveekrit", "agla", "shot"});
    return chat;
}

// A context with the interface's fonts, whose atlas holds the shaped glyphs
// the chat draws (built again once they were first asked for, as the
// program does between frames).
class ChatFrames {
public:
    ChatFrames() {
        LoadInterfaceFontsFrom(ImGui::GetCurrentContext(), 1.0f, DefaultInterfaceFontSources());
        BuildInterfaceAtlas(ImGui::GetIO().Fonts);
        for (const auto* chat : {&Devanagari(), &Latin()}) Frame(*chat);
        AddWantedGlyphs(ImGui::GetIO().Fonts);
    }

    // One frame of the whole chat, every message wrapped to the column.
    void Frame(const std::vector<std::string>& chat) const {
        headless_.Frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(kColumn + 40.0f, 1080.0f));
            ImGui::Begin("Chat", nullptr, ImGuiWindowFlags_NoDecoration);
            ImGui::PushTextWrapPos(kColumn);
            for (const std::string& message : chat) ImGui::TextUnformatted(message.c_str());
            ImGui::PopTextWrapPos();
            ImGui::End();
        });
    }

private:
    HeadlessImGui headless_;
};

ChatFrames& Frames() {
    static ChatFrames frames;
    return frames;
}

void Rate(benchmark::State& state) { benchharness::KeepIterationRate(state, "frames_per_second"); }

void BM_DevanagariChat(benchmark::State& state) {
    ChatFrames& frames = Frames();
    for (auto _ : state) frames.Frame(Devanagari());
    Rate(state);
}

// The reference: the same chat in Latin letters.
void BM_LatinChat(benchmark::State& state) {
    ChatFrames& frames = Frames();
    for (auto _ : state) frames.Frame(Latin());
    Rate(state);
}

BENCHMARK(BM_DevanagariChat)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LatinChat)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

void Summary(const benchmedia::RateCollector& rates, const benchharness::RunLoads&) {
    const double shaped = rates.RateOf("BM_DevanagariChat");
    const double latin = rates.RateOf("BM_LatinChat");
    if (shaped <= 0.0 || latin <= 0.0) return;
    const double ratio = latin / shaped;
    std::printf("\n%d wrapped messages a frame: Devanagari %.3f ms, Latin %.3f ms, ratio %.2fx (goal <= %.1fx) %s\n",
                kMessages, 1000.0 / shaped, 1000.0 / latin, ratio, kGoal, benchharness::Verdict(ratio <= kGoal, "MET"));
}

}  // namespace

int main(int argc, char** argv) { return benchharness::RunRates(argc, argv, {"frames_per_second", {}, {}, Summary}); }
