// The demonstration's window as the tests in a display server check it: the
// four buttons' places, colours and looks (probes of pixels), and the lines
// their clicks write. Shared by the X11 and Wayland tests.
#pragma once

#include "xvfb.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace demo_looks {

using xtest::Rgb;
using xtest::Screenshot;

constexpr int kWindowWidth = 500;
constexpr int kWindowHeight = 300;

struct Place {
    int x, y, width, height;
};
constexpr Place kButton1{10, 10, 115, 25};
constexpr Place kButton2{10, 36, 128, 25};
constexpr Place kButton3{10, 62, 128, 25};
constexpr Place kButton4{10, 88, 128, 25};

// A point of the window's empty area.
constexpr int kEmptyX = 300;
constexpr int kEmptyY = 200;

inline const Rgb kFace{240, 240, 240};  // window background and the default interior
inline const Rgb kWhite{255, 255, 255};
inline const Rgb kGrey{160, 160, 160};
inline const Rgb kRed{255, 0, 0};
inline const Rgb kYellow{255, 198, 0};
inline const Rgb kGreen{0, 150, 0};
inline const Rgb kBlue{0, 0, 255};

inline const char* const kLine1 = "Bouton jaune appuyer !";
inline const char* const kLine2 = "Bouton rouge appuyer !";
inline const char* const kLine3 = "Bouton vert appuyer !";
inline const char* const kLine4 = "Bouton bleu appuyer !";

inline bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Pixels expected inside one button (x, y relative to its top-left corner).
struct Probe {
    int x, y;
    Rgb want;
    int tolerance = 0;
};

// "" when every probe matches, else what differs.
inline std::string mismatches(const Screenshot& shot, const Place& place, const std::vector<Probe>& probes) {
    std::string out;
    for (const Probe& p : probes) {
        const Rgb got = shot.pixel(place.x + p.x, place.y + p.y);
        if (!near(got, p.want, p.tolerance))
            out += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ") is " +
                   xtest::to_string(got) + " not " + xtest::to_string(p.want) + ";";
    }
    return out;
}

// The default look of button 1: a 1-pixel edge, white at top and left, grey
// at right and bottom, on a flat interior; pressed swaps the two colours.
inline std::vector<Probe> button1_edges(bool pressed) {
    const Rgb light = pressed ? kGrey : kWhite;
    const Rgb dark = pressed ? kWhite : kGrey;
    return {{0, 0, light},   {56, 0, light},   {113, 0, light}, {0, 1, light},  {0, 12, light},
            {0, 24, light},  {114, 0, dark},   {114, 12, dark}, {114, 23, dark}, {1, 24, dark},
            {56, 24, dark},  {114, 24, dark},  {1, 1, kFace},   {2, 12, kFace},  {112, 12, kFace},
            {112, 23, kFace}};
}

// Button 4 is restyled for all three states; these probes tell them apart.
inline std::vector<Probe> button4_normal() {
    // 1-pixel borders (the corners show which border is drawn last), a
    // vertical gradient starting at yellow below the top border.
    return {{0, 0, kRed}, {127, 0, kBlue}, {127, 24, kYellow}, {0, 24, kGreen},
            {60, 0, kRed}, {60, 24, kYellow}, {0, 12, kGreen}, {127, 12, kBlue},
            {60, 1, kYellow}, {120, 1, kYellow}};
}

inline std::vector<Probe> button4_hovered() {
    // 2-pixel borders, a horizontal gradient red to yellow: the columns
    // just inside the left border are nearly red, the last ones nearly
    // yellow (row 3 holds neither text nor picture).
    return {{60, 0, kRed},     {60, 1, kRed},     {60, 23, kYellow},  {60, 24, kYellow},
            {0, 12, kGreen},   {1, 12, kGreen},   {126, 12, kBlue},   {127, 12, kBlue},
            {2, 3, kRed, 12},  {3, 3, kRed, 12},  {124, 3, kYellow, 12}, {125, 3, kYellow, 12}};
}

inline std::vector<Probe> button4_pressed() {
    // 3-pixel borders in the exchanged colours, two flat halves: green to
    // column 63, yellow from 64 (rows 3 and 21 hold no text; the bold
    // italic text reaches the right border on row 12).
    return {{60, 0, kYellow},  {60, 1, kYellow},  {60, 2, kYellow},   {60, 22, kRed},
            {60, 23, kRed},    {60, 24, kRed},    {0, 12, kBlue},     {1, 12, kBlue},
            {2, 12, kBlue},    {125, 21, kGreen}, {126, 21, kGreen},  {127, 21, kGreen},
            {3, 3, kGreen},    {63, 3, kGreen},   {64, 3, kYellow},   {124, 3, kYellow},
            {3, 21, kGreen},   {63, 21, kGreen},  {64, 21, kYellow},  {124, 21, kYellow}};
}

// "" when the window shows the four buttons in their default looks at their
// places on the window's background, else what differs.
inline std::string default_look(const Screenshot& shot) {
    std::string out;
    auto add = [&](const char* what, const std::string& wrong) {
        if (!wrong.empty()) out += std::string("\n") + what + ":" + wrong;
    };
    add("button 1", mismatches(shot, kButton1, button1_edges(false)));
    add("button 2", mismatches(shot, kButton2,
                               {{0, 0, kWhite}, {0, 24, kWhite}, {127, 0, kGrey}, {127, 24, kGrey},
                                {1, 1, kFace}, {126, 23, kFace}}));
    add("button 3", mismatches(shot, kButton3,
                               {{1, 1, kGreen}, {2, 2, kGreen}, {1, 23, kGreen}, {125, 22, kGreen},
                                {60, 23, kGreen}}));
    add("button 4 (restyled, normal)", mismatches(shot, kButton4, button4_normal()));
    // The background around and between the buttons.
    add("background", mismatches(shot, {0, 0, kWindowWidth, kWindowHeight},
                                 {{9, 9, kFace}, {125, 10, kFace}, {9, 100, kFace}, {138, 36, kFace},
                                  {138, 112, kFace}, {10, 113, kFace}, {kEmptyX, kEmptyY, kFace},
                                  {499, 299, kFace}}));
    return out;
}

}  // namespace demo_looks
