/*
 * Builds the three-button window from BOUTON_PICTURES, prints each picked name to stderr, and
 * returns bouton::run's result.
 */
#include "three_buttons_window.hpp"

#include <cstdio>

int main() {
    ThreeButtons app;
    const bouton::Status made =
        app.open(BOUTON_PICTURES, [](const char* name) { std::fprintf(stderr, "three-buttons: %s\n", name); });
    if (!made) return std::fprintf(stderr, "three-buttons: %s\n", made.message.c_str()), 1;
    return bouton::run(app.window);
}
