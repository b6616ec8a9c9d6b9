// The window of three_buttons.cpp: three buttons with pictures and hover and
// pressed looks, and a Quit button. Apart from main(), so that its tests
// (examples/tests/) build the same window on the headless runtime.
#pragma once

#include <bouton/button.hpp>

#include <functional>
#include <string>
#include <vector>

struct ThreeButtons {
    bouton::Window window{"three buttons", 440, 60};
    std::vector<bouton::Button> buttons;  // star, leaf, drop, Quit

    ThreeButtons() = default;
    ThreeButtons(const ThreeButtons&) = delete;  // Quit's handler holds `this`
    ThreeButtons& operator=(const ThreeButtons&) = delete;

    // Makes the buttons; their pictures are read from the directory
    // `pictures`. A click on a picture button calls `picked` with its name.
    bouton::Status open(const std::string& pictures, std::function<void(const char* name)> picked);
};
