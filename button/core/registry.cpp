// The button records, their side entries and the windows' keyboard state
// (registry.h): the side entries follow the records, and their `created`
// flags follow EnumerationBouton.
#include "core/registry.h"
#include "core/model.h"
#include "core/rules.h"

#include <bouton/runtime.h>

#include <algorithm>
#include <utility>

namespace bouton {

std::deque<Caracteristiques> Bouton;
std::vector<std::int32_t> EnumerationBouton;

#define BOUTON_DEFINE_WORKING(k, stem, working, S) BOUTON_TYPE_##k working{};
BOUTON_CHAMPS_ETAT(BOUTON_DEFINE_WORKING, Normale)
#undef BOUTON_DEFINE_WORKING

namespace {

// One side entry per record, at the same index.
std::deque<SideEntry>& side_entries() {
    static std::deque<SideEntry> entries;
    return entries;
}

// Per window number; a program has few windows, so a short list searched in
// order (a deque: adding a window leaves the other entries in place).
std::deque<std::pair<std::int64_t, WindowKeys>>& keyboards() {
    static std::deque<std::pair<std::int64_t, WindowKeys>> keys;
    return keys;
}

// The length of EnumerationBouton when the side entries' `created` flags
// last matched it; kStale when they must be worked out again.
constexpr std::size_t kStale = static_cast<std::size_t>(-1);
std::size_t listed_length = kStale;

// Frees what an entry owns and clears it; whether it is listed stays.
void release(SideEntry& e) {
    platform::free_image(e.disabled_image);
    platform::stop_timer(e.timer_id);
    platform::stop_timer(e.fade.timer);
    platform::stop_timer(e.tooltip_timer);
    if (e.tooltip_shown) platform::hide_tooltip();
    if (e.checked_looks)
        for (const std::int64_t image : e.checked_looks->images) platform::free_image(image);
    const bool created = e.created;
    e = SideEntry{};
    e.created = created;
}

// The side entries follow the records: as many, dropping (and freeing)
// those past the last record.
void match_records() {
    auto& entries = side_entries();
    while (entries.size() > Bouton.size()) {
        release(entries.back());
        entries.pop_back();
    }
    entries.resize(Bouton.size());
    listed_length = kStale;
}

bool has_record(std::int64_t button) { return button >= 0 && button < static_cast<std::int64_t>(Bouton.size()); }

// The side entries, caught up with the records and with EnumerationBouton.
std::deque<SideEntry>& entries_in_step() {
    auto& entries = side_entries();
    // Records made or dropped without record_for_creation (a new
    // registry, a test that empties it) are caught up with here.
    if (entries.size() != Bouton.size()) match_records();
    if (listed_length != EnumerationBouton.size()) {
        for (SideEntry& e : entries) e.created = false;
        for (const std::int32_t n : EnumerationBouton)
            if (has_record(n)) entries[static_cast<std::size_t>(n)].created = true;
        listed_length = EnumerationBouton.size();
    }
    return entries;
}

}  // namespace

void AllouerRegistreBouton() {
    const std::vector<std::int32_t> before = model::observer ? EnumerationBouton : std::vector<std::int32_t>{};
    Bouton.assign(NombreBouton, Caracteristiques{});
    EnumerationBouton.clear();
    forget_all_states();
    for (const std::int32_t n : before) model::notify_removed(n);
}

Caracteristiques* record_of(std::int64_t button) {
    if (!has_record(button)) return nullptr;
    return &Bouton[static_cast<std::size_t>(button)];
}

Caracteristiques* record_for_creation(std::int64_t button) {
    if (button < 0 || button >= NombreBoutonMax) return nullptr;
    if (button >= static_cast<std::int64_t>(Bouton.size())) Bouton.resize(static_cast<std::size_t>(button) + 1);
    entries_in_step();
    return &Bouton[static_cast<std::size_t>(button)];
}

SideEntry* side_entry(std::int64_t button) {
    if (!has_record(button)) return nullptr;
    return &entries_in_step()[static_cast<std::size_t>(button)];
}

bool is_created(std::int64_t button) {
    const SideEntry* e = side_entry(button);
    return e && e->created;
}

bool list_button(std::int64_t button) {
    SideEntry* e = side_entry(button);
    if (!e || e->created) return false;
    EnumerationBouton.push_back(static_cast<std::int32_t>(button));
    e->created = true;
    listed_length = EnumerationBouton.size();
    return true;
}

bool unlist_button(std::int64_t button) {
    SideEntry* e = side_entry(button);
    if (!e || !e->created) return false;
    if (const auto place = std::find(EnumerationBouton.begin(), EnumerationBouton.end(), button);
        place != EnumerationBouton.end())
        EnumerationBouton.erase(place);
    e->created = false;
    listed_length = EnumerationBouton.size();
    return true;
}

void forget_button(std::int64_t button) {
    if (has_record(button) && static_cast<std::size_t>(button) < side_entries().size())
        release(side_entries()[static_cast<std::size_t>(button)]);
    for (auto& [window, keys] : keyboards()) {
        if (keys.focus == button) keys.focus = -1;
        if (keys.default_button == button) keys.default_button = -1;
        if (keys.cancel_button == button) keys.cancel_button = -1;
    }
}

void forget_all_states() {
    for (SideEntry& e : side_entries()) release(e);
    side_entries().clear();
    keyboards().clear();
    match_records();
}

WindowKeys& window_keys(std::int64_t window) {
    auto& keys = keyboards();
    for (auto& [number, entry] : keys)
        if (number == window) return entry;
    return keys.emplace_back(window, WindowKeys{}).second;
}

int state_from_name(const std::string& state_name) {
    const std::string name = platform::lower_case(state_name);
    if (name == "normal") return 0;
    if (name == "survolé") return 1;
    if (name == "appuyé") return 2;
    return -1;
}

std::int64_t VerificationValeurVariable(std::int64_t Valeur) { return rules::at_least_zero(Valeur); }

void ChargerEtasBoutonTemps(std::int64_t button, const std::string& state_name) {
    Caracteristiques* record = record_of(button);
    if (!record) return;
#define BOUTON_LOAD(k, stem, working, S) working = record->stem##S;
    switch (state_from_name(state_name)) {
    case 0: BOUTON_CHAMPS_ETAT(BOUTON_LOAD, Normale) break;
    case 1: BOUTON_CHAMPS_ETAT(BOUTON_LOAD, Survoler) break;
    case 2: BOUTON_CHAMPS_ETAT(BOUTON_LOAD, Appuyer) break;
    default: break;
    }
#undef BOUTON_LOAD
}

void SauvegarderEtasBoutonTemps(std::int64_t button, const std::string& state_name) {
    Caracteristiques* record = record_of(button);
    if (!record) return;
#define BOUTON_SAVE(k, stem, working, S) record->stem##S = working;
    switch (state_from_name(state_name)) {
    case 0: BOUTON_CHAMPS_ETAT(BOUTON_SAVE, Normale) break;
    case 1: BOUTON_CHAMPS_ETAT(BOUTON_SAVE, Survoler) break;
    case 2: BOUTON_CHAMPS_ETAT(BOUTON_SAVE, Appuyer) break;
    default: break;
    }
#undef BOUTON_SAVE
}

std::int64_t& state_image(Caracteristiques& record, int state) {
    return state == 0 ? record.ImageNormale : state == 1 ? record.ImageSurvoler : record.ImageAppuyer;
}

}  // namespace bouton
