// Draws the three 16 x 16 pictures of the demonstration program and writes
// them as PNG files (8-bit RGBA, colour type 6, not interlaced):
//   image1.png  a shaded red disc with a white diagonal cross
//               (chunks IHDR, IDAT, IEND);
//   image2.png  a light-grey cog wheel with a hole in its middle
//               (IHDR, pHYs 2835 ppm, gAMA 1/2.2, cHRM sRGB, IDAT, IEND);
//   image3.png  the disc of image1 in orange-red with the same cross
//               (IHDR, pHYs 2834 ppm, gAMA, cHRM, IDAT, IEND).
// Every edge is anti-aliased by supersampling and fades into full
// transparency; the corners are fully transparent.
//
// With --skins, it draws instead the nine-slice skins of the themed
// example, 24 x 24 rounded panels whose 8-pixel borders stay as they are
// while the middle stretches:
//   skin-normal.png, skin-hover.png, skin-pressed.png.
//
// Usage: bouton-make-pictures <directory>
//        bouton-make-pictures --skins <directory>
//
// Only libpng and zlib are used; no project code.
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 16;
constexpr int kSamples = 8;  // kSamples x kSamples samples a pixel
constexpr double kCentre = kSide / 2.0;

struct Colour {
    double r = 0, g = 0, b = 0;
};

Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// One sample of a picture: its colour and whether it is covered at all.
struct Sample {
    Colour colour;
    bool covered = false;
};

using Shader = std::function<Sample(double x, double y)>;

// RGBA rows, premultiplied accumulation then straight alpha.
std::vector<std::uint8_t> render(const Shader& shade, int width = kSide, int height = kSide) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 0);
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            double r = 0, g = 0, b = 0;
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double x = px + (sx + 0.5) / kSamples;
                    const double y = py + (sy + 0.5) / kSamples;
                    const Sample s = shade(x, y);
                    if (!s.covered) continue;
                    ++covered;
                    r += s.colour.r;
                    g += s.colour.g;
                    b += s.colour.b;
                }
            }
            std::uint8_t* p = &pixels[static_cast<std::size_t>((py * width + px) * 4)];
            if (covered == 0) continue;  // fully transparent black
            auto channel = [&](double sum) {
                return static_cast<std::uint8_t>(
                    std::clamp(std::lround(sum / covered), 0L, 255L));
            };
            p[0] = channel(r);
            p[1] = channel(g);
            p[2] = channel(b);
            p[3] = static_cast<std::uint8_t>(
                std::lround(255.0 * covered / (kSamples * kSamples)));
        }
    }
    return pixels;
}

// Light falls from the top-left: 1 at the top-left of a circle of radius
// `radius` around the centre, -1 at its bottom-right.
double light(double x, double y, double radius) {
    const double dx = x - kCentre, dy = y - kCentre;
    return std::clamp(-(dx + dy) / (std::numbers::sqrt2 * radius), -1.0, 1.0);
}

// Distance from (x, y) to the segment (ax, ay)-(bx, by).
double segment_distance(double x, double y, double ax, double ay, double bx, double by) {
    const double vx = bx - ax, vy = by - ay;
    const double t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(x - (ax + t * vx), y - (ay + t * vy));
}

// A shaded disc with a white diagonal cross.
struct ButtonStyle {
    Colour light_side;  // top-left
    Colour dark_side;   // bottom-right
    Colour rim;         // edge
};

Shader button(ButtonStyle style) {
    return [style](double x, double y) {
        constexpr double kRadius = 7.45;
        constexpr double kRimWidth = 1.1;
        constexpr double kArm = 2.9;         // half the extent of the cross on each axis
        constexpr double kHalfStroke = 0.9;  // half the width of a bar
        Sample s;
        const double r = std::hypot(x - kCentre, y - kCentre);
        if (r > kRadius) return s;
        s.covered = true;
        const double t = (light(x, y, kRadius) + 1) / 2;  // 0 dark .. 1 light
        Colour c = mix(style.dark_side, style.light_side, t);
        // A soft highlight up and left of the centre.
        const double h = std::hypot(x - (kCentre - 2.4), y - (kCentre - 2.6));
        c = mix(c, {255, 255, 255}, 0.28 * std::exp(-h * h / 5.0));
        // A darker rim, shaded too.
        const double edge = kRadius - r;
        if (edge < kRimWidth) c = mix(c, style.rim, 0.75 * (1 - edge / kRimWidth));
        // The cross: two capsules along the diagonals.
        const double d1 = segment_distance(x, y, kCentre - kArm, kCentre - kArm,
                                           kCentre + kArm, kCentre + kArm);
        const double d2 = segment_distance(x, y, kCentre - kArm, kCentre + kArm,
                                           kCentre + kArm, kCentre - kArm);
        if (std::min(d1, d2) <= kHalfStroke) c = {255, 255, 255};
        s.colour = c;
        return s;
    };
}

// A cog wheel with 8 teeth and a hole in its middle.
bool in_cog(double x, double y) {
    constexpr int kTeeth = 8;
    constexpr double kTip = 7.5, kRoot = 5.3, kHole = 2.4;
    const double dx = x - kCentre, dy = y - kCentre;
    const double r = std::hypot(dx, dy);
    if (r < kHole || r > kTip) return false;
    if (r <= kRoot) return true;
    // Angular position inside a tooth period: 0 at a tooth's middle (teeth
    // point up, down, left, right and along the diagonals), 1 in a gap's.
    double a = std::atan2(dy, dx) / (2 * std::numbers::pi) * kTeeth;
    a -= std::floor(a);
    const double d = std::abs(a - std::round(a)) * 2;  // 0..1
    // Trapezoidal teeth: the flank narrows towards the tip.
    constexpr double kTopHalf = 0.30, kFootHalf = 0.58;
    const double limit = kTip - (kTip - kRoot) * std::clamp((d - kTopHalf) / (kFootHalf - kTopHalf), 0.0, 1.0);
    return r <= limit;
}

Shader cog() {
    return [](double x, double y) {
        Sample s;
        if (!in_cog(x, y)) return s;
        s.covered = true;
        const double t = (light(x, y, 7.4) + 1) / 2;
        Colour c = mix({178, 178, 182}, {232, 232, 235}, t);
        // An outline wherever the shape ends within a pixel: outer edge,
        // teeth and the rim of the hole.
        constexpr double kOutline = 0.85;
        constexpr int kDirections = 16;
        bool interior = true;
        for (int k = 0; k < kDirections && interior; ++k) {
            const double angle = 2 * std::numbers::pi * k / kDirections;
            interior = in_cog(x + kOutline * std::cos(angle), y + kOutline * std::sin(angle));
        }
        if (!interior) c = mix(c, {96, 96, 102}, 0.8);
        s.colour = c;
        return s;
    };
}

// A nine-slice skin: a rounded panel with a dark rim, a one-pixel light
// line under the rim at the top, and a body shaded from `top` to `bottom`.
constexpr int kSkinSide = 24;

Shader skin(Colour top, Colour bottom, Colour rim) {
    return [=](double x, double y) {
        constexpr double kRadius = 7.0, kRim = 1.0;
        Sample s;
        // Distance inside the rounded square (negative outside).
        const double cx = std::clamp(x, kRadius, kSkinSide - kRadius);
        const double cy = std::clamp(y, kRadius, kSkinSide - kRadius);
        const double inside = kRadius - std::hypot(x - cx, y - cy);
        if (inside < 0) return s;
        s.covered = true;
        Colour c = mix(top, bottom, std::clamp((y - 1) / (kSkinSide - 2), 0.0, 1.0));
        if (inside < kRim) c = rim;
        else if (y < kRim + 1.5 && inside < kRadius) c = mix(c, {255, 255, 255}, 0.45);
        s.colour = c;
        return s;
    };
}

// ------------------------------------------------------------ PNG writing

struct Extras {
    bool chunks = false;      // pHYs, gAMA and cHRM
    std::uint32_t ppm = 0;    // pixels per metre for pHYs
};

void put32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
    std::fprintf(stderr, "bouton-make-pictures: libpng: %s\n", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp message) {
    std::fprintf(stderr, "bouton-make-pictures: libpng warning: %s\n", message);
}

// Writes one picture; no C++ object with a destructor lives across setjmp.
bool write_png(const char* path, const std::uint8_t* pixels, const Extras& extras, int width = kSide,
               int height = kSide) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::perror(path);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(pixels + y * width * 4);

    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);  // signature and IHDR only
    if (extras.chunks) {
        // Written by hand to keep the order pHYs, gAMA, cHRM.
        std::uint8_t phys[9];
        put32(phys, extras.ppm);
        put32(phys + 4, extras.ppm);
        phys[8] = PNG_RESOLUTION_METER;
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("pHYs"), phys, sizeof phys);
        std::uint8_t gama[4];
        put32(gama, 45455);  // 1 / 2.2
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("gAMA"), gama, sizeof gama);
        // sRGB: white point D65, then red, green and blue primaries, times 100000.
        constexpr std::uint32_t kChrm[8] = {31270, 32900, 64000, 33000,
                                            30000, 60000, 15000, 6000};
        std::uint8_t chrm[32];
        for (int i = 0; i < 8; ++i) put32(chrm + 4 * i, kChrm[i]);
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("cHRM"), chrm, sizeof chrm);
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool skins = argc == 3 && std::string(argv[1]) == "--skins";
    if (argc != 2 && !skins) {
        std::fprintf(stderr, "usage: %s [--skins] <directory>\n", argc > 0 ? argv[0] : "bouton-make-pictures");
        return 2;
    }
    const std::string dir = argv[argc - 1];
    if (skins) {
        struct Skin {
            const char* name;
            Colour top, bottom, rim;
        };
        const Skin jobs[] = {
            {"skin-normal.png", {92, 178, 120}, {38, 118, 70}, {20, 70, 40}},
            {"skin-hover.png", {120, 206, 148}, {52, 146, 90}, {20, 70, 40}},
            {"skin-pressed.png", {30, 100, 58}, {70, 150, 100}, {14, 52, 30}},
        };
        for (const Skin& job : jobs) {
            const std::vector<std::uint8_t> pixels = render(skin(job.top, job.bottom, job.rim), kSkinSide, kSkinSide);
            const std::string path = dir + "/" + job.name;
            if (!write_png(path.c_str(), pixels.data(), {}, kSkinSide, kSkinSide)) {
                std::fprintf(stderr, "bouton-make-pictures: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        return 0;
    }

    const ButtonStyle red{{236, 74, 66}, {150, 18, 18}, {104, 8, 8}};
    const ButtonStyle orange{{255, 150, 70}, {214, 66, 12}, {150, 38, 0}};

    struct Job {
        const char* name;
        Shader shader;
        Extras extras;
    };
    const Job jobs[] = {
        {"image1.png", button(red), {}},
        {"image2.png", cog(), {true, 2835}},
        {"image3.png", button(orange), {true, 2834}},
    };
    for (const Job& job : jobs) {
        const std::vector<std::uint8_t> pixels = render(job.shader);
        const std::string path = dir + "/" + job.name;
        if (!write_png(path.c_str(), pixels.data(), job.extras)) {
            std::fprintf(stderr, "bouton-make-pictures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
