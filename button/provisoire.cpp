// Stand-ins until the event routine and enabling land; removed then.
#include <bouton/bouton.h>
#include "registre.h"

#include <algorithm>

namespace bouton {

// Weak definitions, which a strong definition of the same name replaces at link time. The event
// routine returns the gadget's number only for a gadget event on a listed button whose EventBouton
// gives 1, and -1 otherwise. Enabling does nothing, and a button reads as enabled whenever
// FicheBouton finds its record.
__attribute__((weak)) std::int64_t TraiterEvenementBouton(std::int64_t Event, std::int64_t EventGadget,
                                                          std::int64_t EventType) {
    if (Event != platform::kEventGadget) return -1;
    if (std::find(EnumerationBouton.begin(), EnumerationBouton.end(), EventGadget) == EnumerationBouton.end())
        return -1;
    return EventBouton(EventGadget, EventType) == 1 ? EventGadget : -1;
}
__attribute__((weak)) std::int64_t ActiverBouton(std::int64_t, std::int64_t) { return 0; }
__attribute__((weak)) std::int64_t LireActifBouton(std::int64_t BoutonID) { return FicheBouton(BoutonID) ? 1 : 0; }

}  // namespace bouton
