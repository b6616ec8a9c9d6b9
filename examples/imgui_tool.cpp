// A Dear ImGui tool (SDL2 + OpenGL 2) with bouton buttons inside one of its
// ImGui windows, as one ImGui item (bouton/imgui.h). The buttons live in a
// pixel buffer (bouton/pixels.h) that is uploaded to an OpenGL texture, only
// in the rectangles that changed. The arrow keys bring ImGui's keyboard
// focus to the buttons, then Tab, Space and Return work on them. A small
// "Note" window lies over a corner of the buttons and takes its own clicks.
// Clicks are listed in the ImGui window and on standard error; closing the
// window ends the program with status 0. Between events the program sleeps.
#include <bouton/bouton.h>
#include <bouton/imgui.h>
#include <bouton/pixels.h>

// The program keeps its own main() (no SDL2main on Windows).
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace bouton;

namespace {

constexpr std::int64_t kPanel = 0;  // the runtime window: the buttons' buffer
constexpr int kPanelWidth = 300, kPanelHeight = 150;

constexpr std::int64_t RGB(std::int64_t r, std::int64_t g, std::int64_t b) { return r + g * 256 + b * 65536; }

}  // namespace

int main() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A click that focuses the window also reaches ImGui.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bouton-imgui: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bouton imgui example", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 560,
                                          360, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) {
        std::fprintf(stderr, "bouton-imgui: cannot open an OpenGL window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GL_MakeCurrent(window, gl);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, gl);
    ImGui_ImplOpenGL2_Init();

    // The buttons' buffer and its texture.
    std::vector<std::uint8_t> panel(kPanelWidth * kPanelHeight * 4);
    std::string reason;
    if (!pixels::attach(kPanel, panel.data(), kPanelWidth, kPanelHeight, kPanelWidth * 4, pixels::Order::RGBA,
                        &reason)) {
        std::fprintf(stderr, "bouton-imgui: %s\n", reason.c_str());
        return 1;
    }
    platform::set_window_color(kPanel, RGB(36, 36, 40));
    AllouerRegistreBouton();
    const char* names[] = {"Open", "Save", "Export", "Help"};
    for (std::int64_t n = 0; n < 4; ++n) {
        const std::int64_t x = 15 + (n % 2) * 140, y = 15 + (n / 2) * 65;
        BoutonGadget(n + 1, x, y, 130, 55, names[n], "", 0, 0, RGB(230, 230, 230), 0, 11, 1, 256, RGB(70, 70, 80),
                     platform::kCursorHand, 0, 0, 0, 0);
        InterieurBoutonGadget(n + 1, "survolé", RGB(66, 150, 250), RGB(30, 90, 200), 1, 1, 1);
        InterieurBoutonGadget(n + 1, "appuyé", RGB(20, 60, 150), RGB(66, 150, 250), 1, 1, 1);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kPanelWidth, kPanelHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only the rectangles that changed go to the texture.
    imgui::SetTexture(kPanel, reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)),
                      [&](const platform::Rect& r) {
                          glBindTexture(GL_TEXTURE_2D, texture);
                          glPixelStorei(GL_UNPACK_ROW_LENGTH, kPanelWidth);
                          glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                          GL_RGBA, GL_UNSIGNED_BYTE,
                                          panel.data() + (r.top * kPanelWidth + r.left) * 4);
                          glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                      });

    std::vector<std::string> log;
    ImVec2 panel_at(-1, -1);  // where the buttons were drawn in the last frame
    ImVec2 noted_at(-1, -1);  // where the Note's button was
    int notes = 0;
    bool running = true;
    // ImGui settles a change over the next frame or two (a release, a
    // window that moved): after input, two more frames are drawn.
    int frames = 2;
    while (running) {
        SDL_Event event;
        std::int64_t wait = frames > 0 ? 0 : platform::deferred_due_ms();
        if (SDL_WaitEventTimeout(&event, static_cast<int>(wait < 0 ? -1 : wait))) {
            do {
                ImGui_ImplSDL2_ProcessEvent(&event);
                if (event.type == SDL_QUIT ||
                    (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
                    running = false;
            } while (SDL_PollEvent(&event));
            frames = 2;
        }
        if (frames > 0) --frames;

        ImGui_ImplOpenGL2_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        // The pointer where SDL's latest event in the window put it: the SDL
        // backend of Dear ImGui 1.86 reads SDL's global pointer position,
        // which moves only on a button press where the X server sends no
        // raw input events (see bouton/imgui.h).
        { int x, y; SDL_GetMouseState(&x, &y); io.MousePos = SDL_GetMouseFocus() == window ? ImVec2(x, y) : ImVec2(-FLT_MAX, -FLT_MAX); }
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_Once);
        ImGui::SetNextWindowSize(ImVec2(330, 300), ImGuiCond_Once);
        // The Note window stays above it even when it has the focus.
        ImGui::Begin("Tools", nullptr, ImGuiWindowFlags_NoBringToFrontOnFocus);
        ImGui::TextUnformatted("bouton buttons inside an ImGui window:");
        const std::int64_t clicked = imgui::Buttons("panel", kPanel, ImVec2(kPanelWidth, kPanelHeight));
        const ImVec2 at = ImGui::GetItemRectMin();
        if (at.x != panel_at.x || at.y != panel_at.y) {  // for scripts that drive the program
            std::fprintf(stderr, "bouton-imgui: buttons at %d %d\n", static_cast<int>(at.x), static_cast<int>(at.y));
            frames = 2;
        }
        panel_at = at;
        if (clicked >= 1 && clicked <= 4) {
            std::fprintf(stderr, "bouton-imgui: click %lld\n", static_cast<long long>(clicked));
            log.push_back(std::string("clicked ") + names[clicked - 1]);
        }
        ImGui::Separator();
        for (auto it = log.rbegin(); it != log.rend() && it - log.rbegin() < 4; ++it) ImGui::TextUnformatted(it->c_str());
        ImGui::End();
        ImGui::SetNextWindowPos(ImVec2(370, 20), ImGuiCond_Once);
        ImGui::Begin("About");
        ImGui::Text("%d clicks", static_cast<int>(log.size()));
        ImGui::End();
        // Over the lower right corner of the Help button.
        ImGui::SetNextWindowPos(ImVec2(panel_at.x + 240, panel_at.y + 90), ImGuiCond_Once);
        ImGui::SetNextWindowSize(ImVec2(150, 80), ImGuiCond_Once);
        ImGui::Begin("Note");
        if (ImGui::Button("Noted", ImVec2(-1, 0))) std::fprintf(stderr, "bouton-imgui: note %d\n", ++notes);
        const ImVec2 noted = ImGui::GetItemRectMin();
        if (noted.x != noted_at.x || noted.y != noted_at.y)
            std::fprintf(stderr, "bouton-imgui: note at %d %d\n", static_cast<int>(noted.x), static_cast<int>(noted.y));
        noted_at = noted;
        ImGui::End();
        ImGui::Render();
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.12f, 0.12f, 0.14f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window);
    }
    platform::shutdown();
    glDeleteTextures(1, &texture);
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
