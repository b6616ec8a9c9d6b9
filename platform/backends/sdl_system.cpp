// The portable behaviour of the SDL backend, for every window system SDL
// drives: SDL's window surface, SDL_WaitEventTimeout, and SDL_PushEvent of
// a registered event type as the wake-up.
#include "sdl_system.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace bouton::platform::detail {
namespace {

class EventWaiter final : public SdlWaiter {
public:
    explicit EventWaiter(Uint32 wake_type) : wake_type_(wake_type) {}

    Result wait(std::int64_t timeout_ms, SDL_Event& event) override {
        int got;
        if (timeout_ms < 0) {
            got = SDL_WaitEvent(&event);
            if (!got) SDL_Delay(1);  // SDL_WaitEvent failed: do not spin
        } else {
            got = SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::int64_t>(timeout_ms, 1 << 30)));
        }
        if (!got) return Timeout;
        return is_wake_up(event) ? Woken : Event;
    }

    void wake() override {
        // Without a registered type nothing can end a wait early; the wait
        // then runs to its timeout, as an idle wait would.
        if (wake_type_ == 0) return;
        SDL_Event event{};
        event.type = wake_type_;
        SDL_PushEvent(&event);  // thread-safe; SDL wakes its own wait
    }

    bool is_wake_up(const SDL_Event& event) const override { return wake_type_ != 0 && event.type == wake_type_; }

private:
    const Uint32 wake_type_;
};

class RendererPresenter final : public SdlPresenter {
public:
    RendererPresenter(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
    ~RendererPresenter() override {
        if (texture_) SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }
    RendererPresenter(const RendererPresenter&) = delete;
    RendererPresenter& operator=(const RendererPresenter&) = delete;

    void present(const ImageRecord& frame, const Rect* rects, std::size_t count, bool first) override {
        const int fw = static_cast<int>(frame.width), fh = static_cast<int>(frame.height);
        if (!texture_ || width_ != fw || height_ != fh) {
            // The frame grew (a resize): a texture of its new size, all of it.
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, fw, fh);
            if (!texture_) return;
            width_ = fw;
            height_ = fh;
            const SDL_Rect all{0, 0, fw, fh};
            SDL_UpdateTexture(texture_, &all, frame.pixels.get(), static_cast<int>(frame.pitch()));
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                const int x0 = std::max(rects[i].left, 0), y0 = std::max(rects[i].top, 0);
                const int x1 = std::min(rects[i].right, fw), y1 = std::min(rects[i].bottom, fh);
                if (x0 >= x1 || y0 >= y1) continue;
                const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
                SDL_UpdateTexture(texture_, &r, frame.pixels.get() + y0 * frame.pitch() + x0 * 3,
                                  static_cast<int>(frame.pitch()));
            }
        }
        if (first) SDL_ShowWindow(window_);
        // Pixel for pixel: the drawable's size taken from the frame's
        // top-left corner (the frame stays larger after a window shrinks).
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        const SDL_Rect area{0, 0, std::min(ow, fw), std::min(oh, fh)};
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, &area, &area);
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace

int SdlSystem::init_video() { return SDL_Init(SDL_INIT_VIDEO); }

void SdlSystem::started(const char* driver) {
    driver_ = driver ? driver : "";
    // The window surface: SDL's own software framebuffer where the driver
    // has one (Windows, macOS, X11). Wayland and KMS/DRM have none: their
    // window surface is a texture of an SDL renderer, which the hint set
    // before SDL_Init (no acceleration) would forbid, leaving no surface at
    // all and a window that never appears.
    if (driver && (std::strcmp(driver, "wayland") == 0 || std::strcmp(driver, "kmsdrm") == 0))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
}

std::unique_ptr<SdlPresenter> make_renderer_presenter(SDL_Window* window, std::string& reason) {
    // Nearest-pixel copies (the copy is one to one in any case).
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        reason = std::string("no SDL renderer for a high-DPI window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    return std::make_unique<RendererPresenter>(window, renderer);
}

std::string SdlSystem::display_lost() const {
    if (driver_ == "wayland") {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        return std::string("lost the connection to the Wayland compositor") + (name && *name ? " on " : "") +
               (name && *name ? name : "");
    }
    return "";
}

std::unique_ptr<SdlWaiter> SdlSystem::make_waiter(Uint32 wake_type) {
    return std::make_unique<EventWaiter>(wake_type);
}

}  // namespace bouton::platform::detail
