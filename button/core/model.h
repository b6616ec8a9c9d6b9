// What changes in the buttons' model, for whoever follows it from outside
// (the accessibility module, button/a11y/): one small notification
// interface, called from the places that already make those changes.
//
// There is at most one observer, and none unless accessibility is on: each
// notification is then one test of a null pointer. An observer reads what
// it needs from the model itself (the record, the side state, the window);
// a notification only says which button or window to look at again, so
// that the observer can compare with what it last told its own clients.
// Notifications come on the event thread, after the change is complete.
#pragma once

#include <cstdint>

namespace bouton::modele {

class Observateur {
public:
    virtual ~Observateur() = default;
    // A button was created (BoutonGadget on a number not yet created).
    virtual void BoutonCree(std::int64_t BoutonID) = 0;
    // A button was removed, or forgotten with the whole registry.
    virtual void BoutonSupprime(std::int64_t BoutonID) = 0;
    // Its normal text, its accessible name or its description may differ.
    virtual void BoutonRenomme(std::int64_t BoutonID) = 0;
    // Created again (a new canvas: place, size, perhaps window).
    virtual void BoutonDeplace(std::int64_t BoutonID) = 0;
    // Enabled, focused or pressed may differ.
    virtual void BoutonChange(std::int64_t BoutonID) = 0;
    // A runtime window was opened (or attached) or closed.
    virtual void FenetreOuverte(std::int64_t fenetre) = 0;
    virtual void FenetreFermee(std::int64_t fenetre) = 0;
    // A runtime window took or lost the keyboard (platform::window_active).
    virtual void FenetreActivee(std::int64_t fenetre, bool active) {
        (void)fenetre;
        (void)active;
    }
};

// The observer, nullptr when none.
extern Observateur* observateur;
void Abonner(Observateur* o);

inline void NotifierCree(std::int64_t n) {
    if (observateur) observateur->BoutonCree(n);
}
inline void NotifierSupprime(std::int64_t n) {
    if (observateur) observateur->BoutonSupprime(n);
}
inline void NotifierRenomme(std::int64_t n) {
    if (observateur) observateur->BoutonRenomme(n);
}
inline void NotifierDeplace(std::int64_t n) {
    if (observateur) observateur->BoutonDeplace(n);
}
inline void NotifierChange(std::int64_t n) {
    if (observateur) observateur->BoutonChange(n);
}

}  // namespace bouton::modele
