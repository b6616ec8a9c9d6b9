#include "core/registry.h"
#include "core/model.h"
#include "core/rules.h"

#include <bouton/runtime.h>

#include <algorithm>
#include <utility>

namespace bouton {

std::deque<Caracteristiques> Bouton;
std::vector<std::int32_t> EnumerationBouton;

#define BOUTON_DEFINIR_TEMPS(k, souche, temps, S) BOUTON_TYPE_##k temps{};
BOUTON_CHAMPS_ETAT(BOUTON_DEFINIR_TEMPS, Normale)
#undef BOUTON_DEFINIR_TEMPS

namespace {

// One side entry per record, at the same index.
std::deque<SideEntry>& Cotes() {
    static std::deque<SideEntry> cotes;
    return cotes;
}

// Per window number; a program has few windows, so a short list searched in
// order (a deque: adding a window leaves the other entries in place).
std::deque<std::pair<std::int64_t, ClavierFenetre>>& Claviers() {
    static std::deque<std::pair<std::int64_t, ClavierFenetre>> claviers;
    return claviers;
}

void Liberer(SideEntry& e) {
    platform::free_image(e.image_desactivee);
    platform::stop_timer(e.timer_id);
    platform::stop_timer(e.fondu.timer);
    platform::stop_timer(e.tooltip_timer);
    if (e.tooltip_shown) platform::hide_tooltip();
    if (e.checked_looks)
        for (const std::int64_t image : e.checked_looks->images) platform::free_image(image);
    e = SideEntry{};
}

// The side entries follow the records: as many, dropping (and freeing)
// those past the last record.
void AccorderCotes() {
    auto& cotes = Cotes();
    while (cotes.size() > Bouton.size()) {
        Liberer(cotes.back());
        cotes.pop_back();
    }
    cotes.resize(Bouton.size());
}

bool Valide(std::int64_t BoutonID) { return BoutonID >= 0 && BoutonID < static_cast<std::int64_t>(Bouton.size()); }

}  // namespace

void AllouerRegistreBouton() {
    const std::vector<std::int32_t> avant = modele::observateur ? EnumerationBouton : std::vector<std::int32_t>{};
    Bouton.assign(NombreBouton, Caracteristiques{});
    EnumerationBouton.clear();
    OublierTousLesEtats();
    for (const std::int32_t n : avant) modele::NotifierSupprime(n);
}

Caracteristiques* FicheBouton(std::int64_t BoutonID) {
    if (!Valide(BoutonID)) return nullptr;
    return &Bouton[static_cast<std::size_t>(BoutonID)];
}

Caracteristiques* FicheBoutonPourCreation(std::int64_t BoutonID) {
    if (BoutonID < 0 || BoutonID >= NombreBoutonMax) return nullptr;
    if (BoutonID >= static_cast<std::int64_t>(Bouton.size())) Bouton.resize(static_cast<std::size_t>(BoutonID) + 1);
    if (Cotes().size() != Bouton.size()) AccorderCotes();
    return &Bouton[static_cast<std::size_t>(BoutonID)];
}

SideEntry* side_entry(std::int64_t BoutonID) {
    if (!Valide(BoutonID)) return nullptr;
    // Records made or dropped without FicheBoutonPourCreation (a new
    // registry, a test that empties it) are caught up with here.
    if (Cotes().size() != Bouton.size()) AccorderCotes();
    return &Cotes()[static_cast<std::size_t>(BoutonID)];
}

bool EstCree(std::int64_t BoutonID) {
    if (!Valide(BoutonID)) return false;
    return std::find(EnumerationBouton.begin(), EnumerationBouton.end(), BoutonID) != EnumerationBouton.end();
}

void forget_button(std::int64_t BoutonID) {
    if (Valide(BoutonID) && static_cast<std::size_t>(BoutonID) < Cotes().size())
        Liberer(Cotes()[static_cast<std::size_t>(BoutonID)]);
    for (auto& [fenetre, clavier] : Claviers()) {
        if (clavier.focus == BoutonID) clavier.focus = -1;
        if (clavier.default_button == BoutonID) clavier.default_button = -1;
        if (clavier.cancel_button == BoutonID) clavier.cancel_button = -1;
    }
}

void OublierTousLesEtats() {
    for (SideEntry& e : Cotes()) Liberer(e);
    Cotes().clear();
    Claviers().clear();
    AccorderCotes();
}

ClavierFenetre& Clavier(std::int64_t fenetre) {
    auto& claviers = Claviers();
    for (auto& [numero, clavier] : claviers)
        if (numero == fenetre) return clavier;
    return claviers.emplace_back(fenetre, ClavierFenetre{}).second;
}

int EtatSelonNom(const std::string& NomEtasImage) {
    const std::string nom = platform::lower_case(NomEtasImage);
    if (nom == "normal") return 0;
    if (nom == "survolé") return 1;
    if (nom == "appuyé") return 2;
    return -1;
}

std::int64_t VerificationValeurVariable(std::int64_t Valeur) { return rules::at_least_zero(Valeur); }

void ChargerEtasBoutonTemps(std::int64_t BoutonID, const std::string& NomEtasImage) {
    Caracteristiques* fiche = FicheBouton(BoutonID);
    if (!fiche) return;
#define BOUTON_CHARGER(k, souche, temps, S) temps = fiche->souche##S;
    switch (EtatSelonNom(NomEtasImage)) {
    case 0: BOUTON_CHAMPS_ETAT(BOUTON_CHARGER, Normale) break;
    case 1: BOUTON_CHAMPS_ETAT(BOUTON_CHARGER, Survoler) break;
    case 2: BOUTON_CHAMPS_ETAT(BOUTON_CHARGER, Appuyer) break;
    default: break;
    }
#undef BOUTON_CHARGER
}

void SauvegarderEtasBoutonTemps(std::int64_t BoutonID, const std::string& NomEtasImage) {
    Caracteristiques* fiche = FicheBouton(BoutonID);
    if (!fiche) return;
#define BOUTON_SAUVEGARDER(k, souche, temps, S) fiche->souche##S = temps;
    switch (EtatSelonNom(NomEtasImage)) {
    case 0: BOUTON_CHAMPS_ETAT(BOUTON_SAUVEGARDER, Normale) break;
    case 1: BOUTON_CHAMPS_ETAT(BOUTON_SAUVEGARDER, Survoler) break;
    case 2: BOUTON_CHAMPS_ETAT(BOUTON_SAUVEGARDER, Appuyer) break;
    default: break;
    }
#undef BOUTON_SAUVEGARDER
}

std::int64_t& ImageEtat(Caracteristiques& fiche, int etat) {
    return etat == 0 ? fiche.ImageNormale : etat == 1 ? fiche.ImageSurvoler : fiche.ImageAppuyer;
}

}  // namespace bouton
