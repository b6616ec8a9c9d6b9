// The 78 read accessors.
#include "bouton_fixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using namespace bouton;

namespace {

using namespace bouton_test;
using Accessors = BoutonTest;

// Every accessor of record `n` reads 0 or ""; returns how many were checked.
int expect_all_empty(std::int64_t n) {
    // Bumped once per expanded expectation, so callers can compare the total with 78 and notice
    // when the field lists change size.
    int count = 0;
#define BOUTON_EMPTY_COMMON(k, name)                              \
    EXPECT_EQ(Lire##name(n), BOUTON_LU_##k{}) << #name << " " << n; \
    ++count;
    // BOUTON_CHAMPS_COMMUNS invokes the macro once per common field; each expansion compares the
    // accessor with a value-initialised result of that field's read type, which is 0 for numbers
    // and the empty string for texts.
    BOUTON_CHAMPS_COMMUNS(BOUTON_EMPTY_COMMON)
#undef BOUTON_EMPTY_COMMON
#define BOUTON_EMPTY_STATE(k, stem, working, S)                                   \
    EXPECT_EQ(Lire##stem##S(n), BOUTON_LU_##k{}) << #stem #S << " " << n; \
    ++count;
    BOUTON_ETATS(BOUTON_EMPTY_STATE)
#undef BOUTON_EMPTY_STATE
    return count;
}

// Records 1 and 2 exist, so 3 (just past them) and 0 (just below) are neighbours of live data; the
// loop below adds a negative, numbers past the last accepted record 1023, and the int64 extremes,
// where only the expectations count.
TEST_F(Accessors, RecordsNeverCreatedReadZeroAndEmpty) {
    BoutonSimple(1);
    BoutonSimple(2);
    EXPECT_EQ(expect_all_empty(3), 78);
    EXPECT_EQ(expect_all_empty(0), 78);
    // Numbers that name no record at all.
    for (const std::int64_t n : {std::int64_t{-1}, std::int64_t{5}, std::int64_t{1023}, std::int64_t{5000}, INT64_MIN,
                                 INT64_MAX})
        expect_all_empty(n);
}

// The text overload stores the field's own name and leaves the counter alone; the number overload
// takes the next counter value, so no two number fields share a value with each other or with the
// common fields.
void set_distinct(std::string& field, const char* name, std::int64_t&) { field = name; }
void set_distinct(std::int64_t& field, const char*, std::int64_t& value) { field = ++value; }

TEST_F(Accessors, EveryAccessorReadsItsOwnField) {
    // Fill each field with a distinct value, then read every one back.
    BoutonSimple(1);
    // A reference into the registry: the writes below go straight into the record the accessors
    // read, without running creation.
    Caracteristiques& f = Bouton[1];
    // Pre-incremented, so the first common field gets 1001, the next 1002, and the state fields
    // continue from wherever the common ones stopped.
    std::int64_t value = 1000;
#define BOUTON_SET_COMMON(k, name) f.name = static_cast<BOUTON_TYPE_##k>(++value);
    BOUTON_CHAMPS_COMMUNS(BOUTON_SET_COMMON)
#undef BOUTON_SET_COMMON
    // Texts get the field's name.
#define BOUTON_SET_STATE(k, stem, working, S) set_distinct(f.stem##S, #stem #S, value);
    BOUTON_ETATS(BOUTON_SET_STATE)
#undef BOUTON_SET_STATE
#define BOUTON_READ_COMMON(k, name) EXPECT_EQ(Lire##name(1), f.name) << #name;
    BOUTON_CHAMPS_COMMUNS(BOUTON_READ_COMMON)
#undef BOUTON_READ_COMMON
#define BOUTON_READ_STATE(k, stem, working, S) EXPECT_EQ(Lire##stem##S(1), f.stem##S) << #stem #S;
    BOUTON_ETATS(BOUTON_READ_STATE)
#undef BOUTON_READ_STATE
}

// Fields hold 64 bits but these accessors return 32: the low half is read as two's complement,
// e.g. 2^32+5 gives 5, INT64_MAX (low half all ones) gives -1, INT64_MIN (low half zero) gives 0,
// and 2^31 gives INT32_MIN.
TEST_F(Accessors, LowThirtyTwoBitsReadAsSigned) {
    BoutonSimple(1);
    struct Case {
        std::int64_t field;
        std::int32_t read_back;
    };
    for (const Case& c : {Case{(std::int64_t{1} << 32) + 5, 5}, Case{-1, -1}, Case{INT64_MAX, -1}, Case{INT64_MIN, 0},
                         Case{std::int64_t{1} << 31, INT32_MIN}, Case{INT32_MAX, INT32_MAX}}) {
        SCOPED_TRACE(c.field);
        // Three fields get the same value and must all read back the same truncated number.
        Bouton[1].X = c.field;
        Bouton[1].ImageAppuyer = c.field;
        Bouton[1].YImageBoutonSurvoler = c.field;
        EXPECT_EQ(LireX(1), c.read_back);
        EXPECT_EQ(LireImageAppuyer(1), c.read_back);
        EXPECT_EQ(LireYImageBoutonSurvoler(1), c.read_back);
    }
}

TEST_F(Accessors, AfterCreation) {
    BoutonGadget(1, 10, 10, 128, 25, "Texte", "", 0, 0, 0, 0, 9, 1, -1, kFond, -1, 0, 0, 0,
                 platform::kCanvasBorder | platform::kCanvasKeyboard);
    // A pointer shape of -1 is stored as given even though it is outside the shape table.
    EXPECT_EQ(LireCurseur(1), -1);
    // The canvas flags of the last argument are kept verbatim in OptionBouton.
    EXPECT_EQ(LireOptionBouton(1), platform::kCanvasBorder | platform::kCanvasKeyboard);
    // The canvas itself confines the pointer all the same.
    EXPECT_EQ(platform::gadget_attribute(1, platform::kAttributeClipMouse), 1);
    EXPECT_EQ(LireEtasBouton(1), 0);
    EXPECT_EQ(LireEtasBoutonGaucheSouris(1), 0);
    // Centred with one style for all states: pressed is one further right.
    EXPECT_EQ(LireOptionTexteBoutonNormale(1), 796);
    EXPECT_EQ(LireOptionTexteBoutonAppuyer(1), 796);
    EXPECT_EQ(LireXTexteBoutonAppuyer(1), LireXTexteBoutonNormale(1) + 1);
    EXPECT_EQ(LireYTexteBoutonAppuyer(1), LireYTexteBoutonNormale(1) + 1);
    EXPECT_EQ(LireXTexteBoutonSurvoler(1), LireXTexteBoutonNormale(1));
}

// ---------------------------------------------------------------- no font at all

// Runs only in a child process started by FontThatCannotLoad below, with
// FONTCONFIG_FILE naming a configuration without font directories.
TEST(AccessorsNoFontChild, Run) {
    // Without the variable, as in a normal run of the whole suite, the test would see the real
    // font configuration, so it skips instead.
    if (!std::getenv("BOUTON_ACCESSEURS_SANS_POLICE")) GTEST_SKIP() << "runs in a child process only";
    ASSERT_TRUE(platform::init("headless"));
    AllouerRegistreBouton();
    ASSERT_TRUE(platform::open_window(0, 0, 0, 500, 300, "Boutons", 0));
    // The named face cannot load because the configuration lists no font directories; creation
    // records "Inconnue", size 0 and font number 0 instead, yet still draws the normal image.
    BoutonGadget(1, 10, 10, 128, 25, "Texte", "DejaVu Sans", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    EXPECT_EQ(LirePocileTexteBoutonNormale(1), "Inconnue");
    EXPECT_EQ(LirePocileTexteBoutonSurvoler(1), "Inconnue");
    EXPECT_EQ(LirePocileTexteBoutonAppuyer(1), "Inconnue");
    EXPECT_EQ(LireTailleTexteBoutonNormale(1), 0);
    EXPECT_EQ(LireTailleTexteBoutonSurvoler(1), 0);
    EXPECT_EQ(LireTailleTexteBoutonAppuyer(1), 0);
    EXPECT_EQ(LireNumeroPoliceBoutonNormale(1), 0);
    EXPECT_EQ(LireNumeroPoliceBoutonAppuyer(1), 0);
    EXPECT_NE(LireImageNormale(1), 0);
    // The text painter records its face and size, and font number 0.
    TexteBoutonGadget(1, "survolé", 0, 0, "DejaVu Sans", 12, 0, 0, "Autre", 0);
    EXPECT_EQ(LirePocileTexteBoutonSurvoler(1), "DejaVu Sans");
    EXPECT_EQ(LireTailleTexteBoutonSurvoler(1), 12);
    EXPECT_EQ(LireNumeroPoliceBoutonSurvoler(1), 0);
    // Nothing was loaded, so no font handle is left alive.
    EXPECT_EQ(platform::live_font_count(), 0u);
    platform::shutdown();
}

TEST(AccessorsNoFont, FontThatCannotLoad) {
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a string
    // literal.
    char model[] = "/tmp/bouton-accesseurs-XXXXXX";
    const char* dir = mkdtemp(model);
    ASSERT_NE(dir, nullptr);
    const std::string conf = std::string(dir) + "/fonts.conf";
    {
        std::ofstream out(conf);
        // Only a cache directory and no font directory element, so fontconfig reading this file
        // finds no fonts.
        out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<fontconfig>\n  <cachedir>" << dir << "/cache</cachedir>\n</fontconfig>\n";
    }
    const std::string out_path = std::string(dir) + "/out.txt";
    // The child re-executes this same binary so the library starts afresh with the new
    // environment; its output goes to a file that the parent reads after waiting.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // 126 and 127 tell a failed open from a failed exec; both are nonzero, so the parent's
        // exit check fails with either.
        if (fd < 0) _exit(126);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        // Unset so inherited settings cannot change where configuration files are looked up.
        unsetenv("FONTCONFIG_PATH");
        unsetenv("FONTCONFIG_SYSROOT");
        setenv("BOUTON_ACCESSEURS_SANS_POLICE", "1", 1);
        char filter_arg[] = "--gtest_filter=AccessorsNoFontChild.Run";
        // On Linux this path names the running executable.
        char self[] = "/proc/self/exe";
        char* argv[] = {self, filter_arg, nullptr};
        execv(self, argv);
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::ifstream in(out_path);
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A skip still exits 0, so the parent also demands one passed test and no SKIPPED line, which
    // catches the environment variable not reaching the child.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
    // Removes the temporary directory with its configuration and output file.
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}

}  // namespace
