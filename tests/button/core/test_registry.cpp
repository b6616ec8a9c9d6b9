// The button registry: records, state names, and the copies between a state
// group and the working set.
#include "button/core/registry.h"
#include <bouton/runtime.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

using namespace bouton;

namespace {

// Distinct, recognisable values: a number, or the same number as text.
void remplir(std::string& champ, std::int64_t n) { champ = "texte " + std::to_string(n); }
void remplir(std::int64_t& champ, std::int64_t n) { champ = n; }
void remplir(std::int32_t& champ, std::int64_t n) { champ = static_cast<std::int32_t>(n); }

// Fills one state group of a record, every field with its own value from `base`.
#define REMPLIR_GROUPE(fiche, S, base)                                        \
    do {                                                                      \
        auto& f_ = (fiche);                                                   \
        std::int64_t n_ = (base);                                             \
        BOUTON_CHAMPS_ETAT(REMPLIR_CHAMP_, S)                                 \
    } while (0)
#define REMPLIR_CHAMP_(k, souche, temps, S) remplir(f_.souche##S, n_++);

// Fills the working set from `base`.
void remplir_temps(std::int64_t base) {
    std::int64_t n = base;
#define REMPLIR_TEMPS(k, souche, temps, S) remplir(temps, n++);
    BOUTON_CHAMPS_ETAT(REMPLIR_TEMPS, Normale)
#undef REMPLIR_TEMPS
}

int nombre_de_champs_par_etat() {
    int n = 0;
#define COMPTER(k, souche, temps, S) ++n;
    BOUTON_CHAMPS_ETAT(COMPTER, Normale)
#undef COMPTER
    return n;
}

// Expects every working-set variable to equal the value from `base`.
void attendre_temps(std::int64_t base) {
    Caracteristiques attendu;
    REMPLIR_GROUPE(attendu, Normale, base);
#define COMPARER_TEMPS(k, souche, temps, S) EXPECT_EQ(temps, attendu.souche##S) << #temps;
    BOUTON_CHAMPS_ETAT(COMPARER_TEMPS, Normale)
#undef COMPARER_TEMPS
}

// Expects two records to be equal field by field.
void attendre_fiches_egales(const Caracteristiques& a, const Caracteristiques& b) {
#define COMPARER_COMMUN(k, nom) EXPECT_EQ(a.nom, b.nom) << #nom;
    BOUTON_CHAMPS_COMMUNS(COMPARER_COMMUN)
#undef COMPARER_COMMUN
#define COMPARER_ETAT(k, souche, temps, S) EXPECT_EQ(a.souche##S, b.souche##S) << #souche #S;
    BOUTON_ETATS(COMPARER_ETAT)
#undef COMPARER_ETAT
}

// A record with every field set, the three groups from different bases.
Caracteristiques fiche_remplie() {
    Caracteristiques fiche;
    std::int64_t n = 9000;
#define REMPLIR_COMMUN(k, nom) remplir(fiche.nom, n++);
    BOUTON_CHAMPS_COMMUNS(REMPLIR_COMMUN)
#undef REMPLIR_COMMUN
    REMPLIR_GROUPE(fiche, Normale, 100);
    REMPLIR_GROUPE(fiche, Survoler, 200);
    REMPLIR_GROUPE(fiche, Appuyer, 300);
    return fiche;
}

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(platform::init("headless", &reason)) << reason;
        AllouerRegistreBouton();
        remplir_temps(500);
    }
    void TearDown() override {
        AllouerRegistreBouton();
        platform::shutdown();
    }
};

TEST(RegistryValues, VerificationValeurVariableClampsNegativesToZero) {
    struct Case {
        std::int64_t in, out;
    };
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{5, 5}, Case{INT64_MIN, 0}, Case{INT64_MAX, INT64_MAX}})
        EXPECT_EQ(VerificationValeurVariable(c.in), c.out) << c.in;
}

TEST(RegistryValues, state_from_name) {
    struct Case {
        const char* nom;
        int etat;
    };
    const Case cases[] = {
        {"normal", 0},   {"Normal", 0},   {"NORMAL", 0},   {"nOrMaL", 0},
        {"survolé", 1},  {"Survolé", 1},  {"SURVOLÉ", 1},  {"appuyé", 2},
        {"Appuyé", 2},   {"APPUYÉ", 2},   {" normal", -1}, {"normal ", -1},
        {"survole", -1}, {"SURVOLE", -1}, {"appuye", -1},  {"", -1},
        {"pressed", -1}, {"hover", -1},   {"norm", -1},    {"survolée", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(state_from_name(c.nom), c.etat) << '"' << c.nom << '"';
    EXPECT_EQ(state_from_name(std::string("normal\0x", 8)), -1);
}

TEST_F(Registry, AllocationGivesFiveClearedRecords) {
    ASSERT_EQ(Bouton.size(), static_cast<std::size_t>(NombreBouton));
    Bouton[3] = fiche_remplie();
    EnumerationBouton.push_back(3);
    AllouerRegistreBouton();
    ASSERT_EQ(Bouton.size(), 5u);
    EXPECT_TRUE(EnumerationBouton.empty());
    for (const Caracteristiques& fiche : Bouton) attendre_fiches_egales(fiche, Caracteristiques{});
}

TEST_F(Registry, FicheBoutonNamesOnlyExistingRecords) {
    EXPECT_EQ(record_of(-1), nullptr);
    EXPECT_EQ(record_of(INT64_MIN), nullptr);
    EXPECT_EQ(record_of(5), nullptr);
    EXPECT_EQ(record_of(5000), nullptr);
    EXPECT_EQ(record_of(INT64_MAX), nullptr);
    ASSERT_NE(record_of(0), nullptr);
    EXPECT_EQ(record_of(4), &Bouton[4]);

    EXPECT_EQ(record_for_creation(-1), nullptr);
    EXPECT_EQ(record_for_creation(NombreBoutonMax), nullptr);
    EXPECT_EQ(record_for_creation(INT64_MAX), nullptr);
    EXPECT_EQ(Bouton.size(), 5u) << "a refused number does not grow the registry";

    // Growing keeps the earlier records.
    Bouton[2] = fiche_remplie();
    Caracteristiques* derniere = record_for_creation(1023);
    ASSERT_NE(derniere, nullptr);
    EXPECT_EQ(Bouton.size(), 1024u);
    EXPECT_EQ(derniere, record_of(1023));
    attendre_fiches_egales(Bouton[2], fiche_remplie());

    // Records made by the growth read as all zeros and empty texts.
    attendre_fiches_egales(*record_of(700), Caracteristiques{});
    attendre_fiches_egales(*derniere, Caracteristiques{});

    // A number already inside does not shrink it.
    EXPECT_EQ(record_for_creation(10), &Bouton[10]);
    EXPECT_EQ(Bouton.size(), 1024u);
    EXPECT_EQ(record_for_creation(1024), nullptr);
}

TEST_F(Registry, LoadingAStateReplacesTheWholeWorkingSet) {
    ASSERT_EQ(nombre_de_champs_par_etat(), 22);
    Bouton[1] = fiche_remplie();

    ChargerEtasBoutonTemps(1, "normal");
    attendre_temps(100);
    ChargerEtasBoutonTemps(1, "appuyé");
    attendre_temps(300);
    ChargerEtasBoutonTemps(1, "Survolé");
    attendre_temps(200);
    ChargerEtasBoutonTemps(1, "NORMAL");
    attendre_temps(100);
    attendre_fiches_egales(Bouton[1], fiche_remplie());
}

TEST_F(Registry, NamesAndNumbersThatSelectNothingCopyNothing) {
    Bouton[1] = fiche_remplie();
    for (const char* nom : {"", "pressed", " normal", "survole", "normal "}) {
        SCOPED_TRACE(nom);
        remplir_temps(500);
        ChargerEtasBoutonTemps(1, nom);
        attendre_temps(500);

        SauvegarderEtasBoutonTemps(1, nom);
        attendre_fiches_egales(Bouton[1], fiche_remplie());
    }
    for (std::int64_t id : {std::int64_t{-1}, std::int64_t{5}, std::int64_t{5000}, INT64_MIN}) {
        SCOPED_TRACE(id);
        ChargerEtasBoutonTemps(id, "normal");
        attendre_temps(500);
        SauvegarderEtasBoutonTemps(id, "normal");
        EXPECT_EQ(Bouton.size(), 5u);
    }
}

TEST_F(Registry, SavingWritesOnlyTheNamedGroup) {
    Bouton[4] = fiche_remplie();
    remplir_temps(700);
    SauvegarderEtasBoutonTemps(4, "SURVOLÉ");

    Caracteristiques attendu = fiche_remplie();
    REMPLIR_GROUPE(attendu, Survoler, 700);
    attendre_fiches_egales(Bouton[4], attendu);
    attendre_fiches_egales(Bouton[3], Caracteristiques{});
}

TEST_F(Registry, LoadingAndSavingBackChangesNothing) {
    Bouton[0] = fiche_remplie();
    for (const char* nom : {"normal", "survolé", "appuyé"}) {
        SCOPED_TRACE(nom);
        ChargerEtasBoutonTemps(0, nom);
        SauvegarderEtasBoutonTemps(0, nom);
        attendre_fiches_egales(Bouton[0], fiche_remplie());
    }
}

TEST_F(Registry, ImageEtatPicksTheStatesImageField) {
    Caracteristiques fiche = fiche_remplie();
    EXPECT_EQ(&state_image(fiche, 0), &fiche.ImageNormale);
    EXPECT_EQ(&state_image(fiche, 1), &fiche.ImageSurvoler);
    EXPECT_EQ(&state_image(fiche, 2), &fiche.ImageAppuyer);
}

}  // namespace
