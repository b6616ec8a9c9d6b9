// bouton/imgui.h: a pixel-buffer window as one Dear ImGui item, driven
// through ImGui's own input state frame by frame, without any renderer.
#include <bouton/bouton.h>
#include <bouton/imgui.h>
#include <bouton/pixels.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <vector>

using namespace bouton;

namespace {

constexpr int kWidth = 200, kHeight = 80;

class ImGuiWidget : public ::testing::Test {
protected:
    void SetUp() override {
        buffer.assign(kWidth * kHeight * 4, 0);
        std::string why;
        ASSERT_TRUE(pixels::attach(0, buffer.data(), kWidth, kHeight, kWidth * 4, pixels::Order::RGBA, &why)) << why;
        AllouerRegistreBouton();
        // Two buttons side by side: 1 at (10, 10), 2 at (110, 10), 80 x 40.
        for (std::int64_t n = 1; n <= 2; ++n)
            BoutonGadget(n, 10 + (n - 1) * 100, 10, 80, 40, n == 1 ? "One" : "Two", "", 0, 0, 0, 0, 9, 1, 0,
                         0xF0F0F0, 0, 0, 0, 0, 0);
        imgui::SetTexture(0, reinterpret_cast<ImTextureID>(std::intptr_t{1}),
                          [this](const platform::Rect&) { ++uploads; });

        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(640, 480);
        io.DeltaTime = 1.0f / 60;
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;  // key index = ImGuiKey value
        frame();
    }
    void TearDown() override {
        ImGui::DestroyContext();
        imgui::detail::panels().clear();
        platform::shutdown();
    }

    // One frame: "Tools" at (50, 50) holds the panel; "Over" at `over`, when
    // given, lies above it. Returns what Buttons() returned.
    std::int64_t frame() {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(tools_at, ImGuiCond_Once);
        ImGui::SetNextWindowSize(ImVec2(260, 160), ImGuiCond_Once);
        ImGui::Begin("Tools");
        const std::int64_t clicked = imgui::Buttons("panel", 0, ImVec2(kWidth, kHeight));
        panel = ImGui::GetItemRectMin();
        ImGui::End();
        if (with_over) {
            ImGui::SetNextWindowPos(over_at, ImGuiCond_Always);
            ImGui::SetNextWindowSize(ImVec2(100, 60), ImGuiCond_Always);
            ImGui::Begin("Over");
            ImGui::End();
        }
        ImGui::Render();
        if (clicked >= 0) clicks.push_back(clicked);
        return clicked;
    }
    void mouse(float x, float y, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(x, y);
        io.MouseDown[0] = down;
        frame();
        frame();
    }
    // A click at (x, y) of the panel (buffer pixels).
    void click_panel(float x, float y) {
        mouse(panel.x + x, panel.y + y, false);
        mouse(panel.x + x, panel.y + y, true);
        mouse(panel.x + x, panel.y + y, false);
    }
    void key(ImGuiKey k, bool shift = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyShift = shift;
        io.KeysDown[k] = true;
        frame();
        io.KeysDown[k] = false;
        frame();
        io.KeyShift = false;
        frame();
    }
    ImVec2 window_pos(const char* name) {
        ImVec2 at;
        ImGui::NewFrame();
        ImGui::Begin(name);
        at = ImGui::GetWindowPos();
        ImGui::End();
        ImGui::EndFrame();
        return at;
    }

    std::vector<std::uint8_t> buffer;
    ImVec2 tools_at{50, 50};
    bool with_over = false;
    ImVec2 over_at{0, 0};
    ImVec2 panel{0, 0};
    std::vector<std::int64_t> clicks;
    int uploads = 0;
};

TEST_F(ImGuiWidget, AClickReachesTheButtonAndIsReturned) {
    EXPECT_GT(uploads, 0);  // the first picture went to the texture
    click_panel(30, 20);
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{1}));
    click_panel(150, 30);
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{1, 2}));
    click_panel(100, 70);  // the panel's background: no button
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(ImGuiWidget, DraggingOnTheButtonsNeverMovesTheWindow) {
    const ImVec2 before = window_pos("Tools");
    mouse(panel.x + 30, panel.y + 20, false);
    mouse(panel.x + 30, panel.y + 20, true);
    for (int step = 1; step <= 5; ++step) mouse(panel.x + 30 + 40 * step, panel.y + 20 + 20 * step, true);
    mouse(panel.x + 230, panel.y + 120, false);
    const ImVec2 after = window_pos("Tools");
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_TRUE(clicks.empty());  // released away from the button: no click
    // Its title bar still moves it, and the buttons follow.
    mouse(before.x + 40, before.y + 5, false);
    mouse(before.x + 40, before.y + 5, true);
    mouse(before.x + 100, before.y + 65, true);
    mouse(before.x + 140, before.y + 105, true);
    mouse(before.x + 140, before.y + 105, false);
    const ImVec2 moved = window_pos("Tools");
    EXPECT_EQ(moved.x, before.x + 100);
    EXPECT_EQ(moved.y, before.y + 100);
    frame();
    click_panel(30, 20);
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{1}));
}

TEST_F(ImGuiWidget, AWindowOverThePanelTakesItsOwnClicks) {
    with_over = true;
    over_at = ImVec2(panel.x + 20, panel.y + 5);  // over the left part of button 1
    frame();
    click_panel(40, 25);
    EXPECT_TRUE(clicks.empty());
    // Where nothing lies over it, button 1 answers.
    click_panel(15, 45);
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{1}));
}

TEST_F(ImGuiWidget, KeyboardNavigationReachesTheButtons) {
    // The arrow keys bring ImGui's focus to the panel; then Tab and Space
    // work on the buttons.
    key(ImGuiKey_DownArrow);
    key(ImGuiKey_Tab);
    key(ImGuiKey_Space);
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{1}));
    key(ImGuiKey_Tab);
    key(ImGuiKey_Enter);
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{1, 2}));
    key(ImGuiKey_Tab, true);
    key(ImGuiKey_Space);
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{1, 2, 1}));
}

// The loop of Dear ImGui 1.86's SDL backend, as far as the pointer goes:
// SDL_PollEvent hands it every event, then ImGui_ImplSDL2_NewFrame sets
// MouseDown from the presses seen since the last frame or the button held,
// and MousePos from SDL's global pointer position. Where the X server sends
// no raw input events, SDL refreshes that position only on a press; SDL's
// own latest event position (SDL_GetMouseState) follows every move.
struct Sdl186Loop {
    ImVec2 local{-1, -1};   // SDL_GetMouseState: the latest pointer event
    ImVec2 global{-1, -1};  // SDL_GetGlobalMouseState, less the window's place
    bool in_window = false;  // SDL_GetMouseFocus() == window
    bool pressed = false;    // a press event came since the last frame
    bool down = false;       // the left button is held
    void move(float x, float y) { local = ImVec2(x, y), in_window = true; }
    void press() { pressed = down = true, global = local; }
    void release() { down = false, global = local; }
    // ImGui_ImplSDL2_NewFrame, then, when `mended`, the line of bouton/imgui.h.
    void new_frame(bool mended) {
        ImGuiIO& io = ImGui::GetIO();
        io.MouseDown[0] = pressed || down;
        pressed = false;
        io.MousePos = global;
        if (mended) io.MousePos = in_window ? local : ImVec2(-FLT_MAX, -FLT_MAX);
    }
};

// A click shorter than a frame, then moves, as the standard loop gives
// them: with the line of bouton/imgui.h, the hover follows the pointer.
TEST_F(ImGuiWidget, TheHoverFollowsThePointerAfterAClickInTheSdlLoop) {
    for (std::int64_t n = 1; n <= 2; ++n) InterieurBoutonGadget(n, "survolé", 0x0000C8, 0x0000C8, 0, 0, 1);
    // Button n's interior, as the buffer shows it: 0 normal, 1 hovered.
    auto look = [&](std::int64_t n) {
        const std::uint8_t* p = &buffer[((14) * kWidth + 14 + (n - 1) * 100) * 4];
        return p[0] == 0xC8 && p[1] == 0 && p[2] == 0 ? 1 : 0;
    };
    for (const bool mended : {false, true}) {
        Sdl186Loop sdl;
        auto frame_after = [&](auto&& events) {
            events();
            sdl.new_frame(mended);
            frame();
        };
        frame_after([&] { sdl.move(panel.x + 30, panel.y + 20); });
        frame_after([&] { sdl.press(), sdl.release(); });  // within one frame
        frame_after([] {});
        EXPECT_EQ(clicks, (std::vector<std::int64_t>{1})) << mended;
        EXPECT_EQ(look(1), 1) << mended;
        frame_after([&] { sdl.move(panel.x + 130, panel.y + 20); });  // onto button 2
        frame_after([] {});
        if (!mended) {
            // The backend alone: ImGui's pointer stays where the click was.
            EXPECT_EQ(ImGui::GetIO().MousePos.x, panel.x + 30);
            EXPECT_EQ(look(1), 1);
            EXPECT_EQ(look(2), 0);
            frame_after([&] { sdl.press(), sdl.release(); });  // a click puts things right
            frame_after([] {});
            clicks.clear();
            frame_after([&] { sdl.in_window = false; });  // out of the window
            frame_after([] {});
            continue;
        }
        EXPECT_EQ(look(1), 0);
        EXPECT_EQ(look(2), 1);
        frame_after([&] { sdl.move(panel.x + 100, panel.y + 70); });  // the panel's background
        EXPECT_EQ(look(1) + look(2), 0);
        frame_after([&] { sdl.move(panel.x + 40, panel.y + 30); });
        frame_after([&] { sdl.in_window = false; });  // out of the window
        frame_after([] {});
        EXPECT_EQ(look(1), 0);
        EXPECT_EQ(clicks, (std::vector<std::int64_t>{1}));
    }
}

TEST_F(ImGuiWidget, ANonPixelBufferWindowDrawsNothing) {
    ::testing::internal::CaptureStderr();
    ImGui::NewFrame();
    ImGui::Begin("Tools");
    const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    EXPECT_EQ(imgui::Buttons("nothing", 7, ImVec2(50, 50)), -1);
    EXPECT_EQ(imgui::Buttons("nothing", 7, ImVec2(50, 50)), -1);
    EXPECT_EQ(ImGui::GetWindowDrawList()->VtxBuffer.Size, before);
    ImGui::End();
    ImGui::Render();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("imgui::Buttons(\"nothing\", 7): not a pixel-buffer window"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;  // once, not every frame
}

}  // namespace
