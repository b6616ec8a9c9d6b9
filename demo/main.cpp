// The demonstration: one window, four buttons, a line on standard error for
// each click.
#include "demo.h"
#include <bouton/runtime.h>

#include <cstdio>
#include <string>

using namespace bouton;

int main() {
    std::string raison;
    const bool runtime = platform::init("", &raison);
    DemarrerDemonstration();
    if (runtime) {
        Ma_Fenetre();
    } else {
        RaisonEchecFenetre = raison;
    }
    const bool echec = !RaisonEchecFenetre.empty();
    if (echec) std::fprintf(stderr, "bouton-demo: the window could not be opened: %s\n", RaisonEchecFenetre.c_str());
    platform::shutdown();
    return echec ? 1 : 0;
}
