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
void set_distinct(std::string& field, std::int64_t n) { field = "texte " + std::to_string(n); }
void set_distinct(std::int64_t& field, std::int64_t n) { field = n; }
// The bases used in this file stay far inside the int32 range, so the cast keeps every value
// distinct.
void set_distinct(std::int32_t& field, std::int64_t n) { field = static_cast<std::int32_t>(n); }

// Fills one state group of a record, every field with its own value from `base`.
#define SET_GROUP(record, S, base)                                        \
    do {                                                                      \
        auto& f_ = (record);                                                   \
        std::int64_t n_ = (base);                                             \
        BOUTON_CHAMPS_ETAT(SET_FIELD_, S)                                 \
    } while (0)
// SET_FIELD_ is defined after SET_GROUP, but macros expand where they are used, so SET_GROUP can
// rely on it. Each field of group S gets the next number in list order: with 22 fields, base 100
// gives 100 to 121.
#define SET_FIELD_(k, stem, working, S) set_distinct(f_.stem##S, n_++);

// Fills the working set from `base`.
void set_working_set(std::int64_t base) {
    std::int64_t n = base;
// SET_WORKING ignores its state argument and writes the working-set variable itself. It numbers
// the fields in the same list order as SET_GROUP, which expect_working_set relies on.
#define SET_WORKING(k, stem, working, S) set_distinct(working, n++);
    BOUTON_CHAMPS_ETAT(SET_WORKING, Normale)
#undef SET_WORKING
}

// The number of entries in the per-state field list. The test at the load checks pins it, so the
// numbered bases cannot overlap unnoticed.
int fields_per_state() {
    int n = 0;
#define COUNT(k, stem, working, S) ++n;
    BOUTON_CHAMPS_ETAT(COUNT, Normale)
#undef COUNT
    return n;
}

// Expects every working-set variable to equal the value from `base`.
void expect_working_set(std::int64_t base) {
    Caracteristiques expected;
    // The expected values come from numbering a record's Normale group, so working field i is
    // compared with base + i.
    SET_GROUP(expected, Normale, base);
#define COMPARE_WORKING(k, stem, working, S) EXPECT_EQ(working, expected.stem##S) << #working;
    BOUTON_CHAMPS_ETAT(COMPARE_WORKING, Normale)
#undef COMPARE_WORKING
}

// Expects two records to be equal field by field.
void expect_equal_records(const Caracteristiques& a, const Caracteristiques& b) {
// The common fields are checked first, then every state field of every group. Each message names
// the field that differs.
#define COMPARE_COMMON(k, name) EXPECT_EQ(a.name, b.name) << #name;
    BOUTON_CHAMPS_COMMUNS(COMPARE_COMMON)
#undef COMPARE_COMMON
#define COMPARE_STATE(k, stem, working, S) EXPECT_EQ(a.stem##S, b.stem##S) << #stem #S;
    BOUTON_ETATS(COMPARE_STATE)
#undef COMPARE_STATE
}

// A record with every field set, the three groups from different bases.
Caracteristiques full_record() {
    Caracteristiques record;
    // Common fields start at 9000, groups at 100, 200 and 300, and working sets at 500 or 700.
    // With 22 fields per group, these ranges never overlap, so a copy from the wrong place shows
    // as a mismatch.
    std::int64_t n = 9000;
#define SET_COMMON(k, name) set_distinct(record.name, n++);
    BOUTON_CHAMPS_COMMUNS(SET_COMMON)
#undef SET_COMMON
    SET_GROUP(record, Normale, 100);
    SET_GROUP(record, Survoler, 200);
    SET_GROUP(record, Appuyer, 300);
    return record;
}

class Registry : public ::testing::Test {
protected:
    // A failed init aborts the test here. The working set starts at 500 so that a copy that does
    // nothing is visible.
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(platform::init("headless", &reason)) << reason;
        AllouerRegistreBouton();
        set_working_set(500);
    }
    void TearDown() override {
        // The registry is reset before shutdown so that records do not leak into the next test.
        AllouerRegistreBouton();
        platform::shutdown();
    }
};

TEST(RegistryValues, VerificationValeurVariableClampsNegativesToZero) {
    struct Case {
        std::int64_t in, out;
    };
    // Only negatives become 0. INT64_MIN must clamp without overflow, and INT64_MAX passes through
    // unchanged.
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{5, 5}, Case{INT64_MIN, 0}, Case{INT64_MAX, INT64_MAX}})
        EXPECT_EQ(VerificationValeurVariable(c.in), c.out) << c.in;
}

TEST(RegistryValues, state_from_name) {
    struct Case {
        const char* name;
        int state;
    };
    // Matching ignores case, including the accented É, but needs the exact spelling: no trimming,
    // no prefixes, and no unaccented forms.
    const Case cases[] = {
        {"normal", 0},   {"Normal", 0},   {"NORMAL", 0},   {"nOrMaL", 0},
        {"survolé", 1},  {"Survolé", 1},  {"SURVOLÉ", 1},  {"appuyé", 2},
        {"Appuyé", 2},   {"APPUYÉ", 2},   {" normal", -1}, {"normal ", -1},
        {"survole", -1}, {"SURVOLE", -1}, {"appuye", -1},  {"", -1},
        {"pressed", -1}, {"hover", -1},   {"norm", -1},    {"survolée", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(state_from_name(c.name), c.state) << '"' << c.name << '"';
    // The name is eight bytes with a NUL inside, so a match must use the whole string length and
    // not stop at the NUL.
    EXPECT_EQ(state_from_name(std::string("normal\0x", 8)), -1);
}

TEST_F(Registry, AllocationGivesFiveClearedRecords) {
    ASSERT_EQ(Bouton.size(), static_cast<std::size_t>(NombreBouton));
    Bouton[3] = full_record();
    EnumerationBouton.push_back(3);
    // Reallocating empties the enumeration and discards the filled record 3, leaving five default
    // records.
    AllouerRegistreBouton();
    ASSERT_EQ(Bouton.size(), 5u);
    EXPECT_TRUE(EnumerationBouton.empty());
    for (const Caracteristiques& record : Bouton) expect_equal_records(record, Caracteristiques{});
}

TEST_F(Registry, RecordOfNamesOnlyExistingRecords) {
    // With five records, only 0 to 4 resolve; every other number, including both extremes, gives
    // null.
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
    Bouton[2] = full_record();
    // Creating 1023 grows the registry to 1024 records and keeps record 2 as it was. Number 1024
    // is refused afterwards.
    Caracteristiques* last = record_for_creation(1023);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Bouton.size(), 1024u);
    EXPECT_EQ(last, record_of(1023));
    expect_equal_records(Bouton[2], full_record());

    // Records made by the growth read as all zeros and empty texts.
    expect_equal_records(*record_of(700), Caracteristiques{});
    expect_equal_records(*last, Caracteristiques{});

    // A number already inside does not shrink it.
    EXPECT_EQ(record_for_creation(10), &Bouton[10]);
    EXPECT_EQ(Bouton.size(), 1024u);
    EXPECT_EQ(record_for_creation(1024), nullptr);
}

TEST_F(Registry, LoadingAStateReplacesTheWholeWorkingSet) {
    // If a field is added to the list, this fails first, before any value mismatch.
    ASSERT_EQ(fields_per_state(), 22);
    Bouton[1] = full_record();

    // The states are loaded in the order 100, 300, 200, 100. A load that left any field untouched
    // would show the previous group's numbers. The loads must not alter the record itself.
    ChargerEtasBoutonTemps(1, "normal");
    expect_working_set(100);
    ChargerEtasBoutonTemps(1, "appuyé");
    expect_working_set(300);
    ChargerEtasBoutonTemps(1, "Survolé");
    expect_working_set(200);
    ChargerEtasBoutonTemps(1, "NORMAL");
    expect_working_set(100);
    expect_equal_records(Bouton[1], full_record());
}

TEST_F(Registry, NamesAndNumbersThatSelectNothingCopyNothing) {
    Bouton[1] = full_record();
    // Each unknown name leaves both the working set and the record unchanged. The working set is
    // refilled on each pass so that every name starts alike.
    for (const char* name : {"", "pressed", " normal", "survole", "normal "}) {
        SCOPED_TRACE(name);
        set_working_set(500);
        ChargerEtasBoutonTemps(1, name);
        expect_working_set(500);

        SauvegarderEtasBoutonTemps(1, name);
        expect_equal_records(Bouton[1], full_record());
    }
    // An out-of-range number reads nothing, and saving to it does not grow the registry.
    for (std::int64_t id : {std::int64_t{-1}, std::int64_t{5}, std::int64_t{5000}, INT64_MIN}) {
        SCOPED_TRACE(id);
        ChargerEtasBoutonTemps(id, "normal");
        expect_working_set(500);
        SauvegarderEtasBoutonTemps(id, "normal");
        EXPECT_EQ(Bouton.size(), 5u);
    }
}

TEST_F(Registry, SavingWritesOnlyTheNamedGroup) {
    Bouton[4] = full_record();
    set_working_set(700);
    // Only the Survoler group takes the 700 values; the other groups, the common fields and record
    // 3 stay as they were.
    SauvegarderEtasBoutonTemps(4, "SURVOLÉ");

    Caracteristiques expected = full_record();
    SET_GROUP(expected, Survoler, 700);
    expect_equal_records(Bouton[4], expected);
    expect_equal_records(Bouton[3], Caracteristiques{});
}

TEST_F(Registry, LoadingAndSavingBackChangesNothing) {
    Bouton[0] = full_record();
    for (const char* name : {"normal", "survolé", "appuyé"}) {
        SCOPED_TRACE(name);
        // A load followed by a save writes back the same values, so the record ends unchanged.
        ChargerEtasBoutonTemps(0, name);
        SauvegarderEtasBoutonTemps(0, name);
        expect_equal_records(Bouton[0], full_record());
    }
}

TEST_F(Registry, StateImagePicksTheStatesImageField) {
    Caracteristiques record = full_record();
    // The tests compare addresses, so state_image must return a reference to the record's own
    // field for states 0, 1 and 2.
    EXPECT_EQ(&state_image(record, 0), &record.ImageNormale);
    EXPECT_EQ(&state_image(record, 1), &record.ImageSurvoler);
    EXPECT_EQ(&state_image(record, 2), &record.ImageAppuyer);
}

}  // namespace
