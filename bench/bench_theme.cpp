// Style sheets, part of bouton-bench: applying a sheet again to a window of
// 100 buttons (what a live edit costs), which must stay under one frame
// (16 ms), and reading a sheet.
#include <bouton/button.hpp>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Two looks that differ in every group (interior, borders, text, shape), so
// that each reapplication renders all three states of every button.
constexpr const char* kSheets[2] = {
    R"(button { background: #2E3440; color: #D8DEE9; border: 1px solid #4C566A; border-radius: 8px;
                box-shadow: 0 2px 6px rgba(0, 0, 0, 0.45); font-size: 10pt; }
       button:hover { background: #3B4252; cursor: pointer; }
       button:active { box-shadow: inset 0 2px 4px rgba(0, 0, 0, 0.6); }
       .primary { background: linear-gradient(to bottom, #5E81AC, #4C6A91); font-weight: bold; })",
    R"(button { background: #ECEFF4; color: #2E3440; border: 2px solid #81A1C1; border-radius: 4px;
                box-shadow: 0 1px 3px rgba(0, 0, 0, 0.3); font-size: 9pt; }
       button:hover { background: #E5E9F0; }
       button:active { background: #D8DEE9; }
       .primary { background: linear-gradient(to right, #88C0D0, #81A1C1); font-style: italic; })",
};

struct Bench {
    bouton::Window* window = nullptr;
    std::vector<bouton::Button>* buttons = nullptr;
    bouton::Theme themes[2];
};

// Made once and kept to the end (the runtime stops before statics go).
Bench* Prepare() {
    static Bench* bench = [] {
        auto* b = new Bench;
        b->window = new bouton::Window("themes", 1000, 400, bouton::WindowOptions{.number = 30});
        if (!*b->window) return static_cast<Bench*>(nullptr);
        b->buttons = new std::vector<bouton::Button>;
        b->buttons->reserve(100);
        for (int i = 0; i < 100; ++i) {
            auto& button = b->buttons->emplace_back(*b->window, bouton::Rect{10 + (i % 10) * 98, 10 + (i / 10) * 38, 90, 30},
                                                    "Button " + std::to_string(i), bouton::Style{}, 200 + i);
            if (i % 3 == 0) button.set_class("primary");
        }
        for (int k = 0; k < 2; ++k) b->themes[k] = *bouton::Theme::parse(kSheets[k]);
        return b;
    }();
    return bench;
}

// A sheet applied to 100 buttons, each time the other one of two.
void BM_ThemeReapply100(benchmark::State& state) {
    Bench* b = Prepare();
    if (!b) return state.SkipWithError("the window could not be opened");
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(b->window->set_theme(b->themes[k ^= 1]).ok());
}
BENCHMARK(BM_ThemeReapply100)->Unit(benchmark::kMillisecond);

// Reading a sheet of a few dozen rules.
void BM_ThemeParse(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 8; ++i) text += kSheets[i % 2];
    for (auto _ : state) benchmark::DoNotOptimize(bouton::Theme::parse(text).ok());
}
BENCHMARK(BM_ThemeParse)->Unit(benchmark::kMicrosecond);

}  // namespace
