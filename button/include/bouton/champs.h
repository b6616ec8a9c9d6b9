// The one list of the button record's fields. Everything that repeats per
// field (the record, the three state groups, the working set, the copies
// between a state and the working set, the 78 accessors) is generated from
// these two lists.
//
// Kinds: S a text (std::string, UTF-8), I an Integer (64-bit), L a Long
// (32-bit).
#pragma once

#include <cstdint>
#include <string>

// The C++ type of each kind.
#define BOUTON_TYPE_S std::string
#define BOUTON_TYPE_I std::int64_t
#define BOUTON_TYPE_L std::int32_t

// What an accessor returns: a copy of a text, or the low 32 bits of a number.
#define BOUTON_LU_S std::string
#define BOUTON_LU_I std::int32_t
#define BOUTON_LU_L std::int32_t

// Common fields, in record order: F(kind, name).
#define BOUTON_CHAMPS_COMMUNS(F) \
    F(I, BoutonID)               \
    F(I, X)                      \
    F(I, Y)                      \
    F(I, Largeur)                \
    F(I, Hauteur)                \
    F(I, ImageNormale)           \
    F(I, ImageSurvoler)          \
    F(I, ImageAppuyer)           \
    F(L, Curseur)                \
    F(I, OptionBouton)           \
    F(I, EtasBouton)             \
    F(I, EtasBoutonGaucheSouris)

// One state group, in record order: F(kind, stem, working-set variable, S).
// A field's name is the stem followed by the state's suffix S (Normale,
// Survoler or Appuyer).
#define BOUTON_CHAMPS_ETAT(F, S)                                                         \
    F(S_, TexteBouton, TexteBoutonTemps, S)                                              \
    F(I, CouleurBordureHautBouton, CouleurBordureHautBoutonTemps, S)                     \
    F(I, CouleurBordureBasBouton, CouleurBordureBasBoutonTemps, S)                       \
    F(I, CouleurBordureGaucheBouton, CouleurBordureGaucheBoutonTemps, S)                 \
    F(I, CouleurBordureDroiteBouton, CouleurBordureDroiteBoutonTemps, S)                 \
    F(I, TailleDesBorduresBouton, TailleDesBorduresBoutonTemps, S)                       \
    F(I, CouleurDegrader1InterieurBouton, CouleurDegrader1InterieurBoutonTemps, S)       \
    F(I, CouleurDegrader2InterieurBouton, CouleurDegrader2InterieurBoutonTemps, S)       \
    F(I, OptionDegraderInterieurBouton, OptionDegraderInterieurBoutonTemps, S)           \
    F(I, ActiverDegraderBouton, ActiverDegraderBoutonTemps, S)                           \
    F(I, XTexteBouton, XTexteBoutonTemps, S)                                             \
    F(I, YTexteBouton, YTexteBoutonTemps, S)                                             \
    F(S_, PocileTexteBouton, PocileTexteBoutonTemps, S)                                  \
    F(I, TailleTexteBouton, TailleTexteBoutonTemps, S)                                   \
    F(I, CouleurTexteBouton, CouleurTexteBoutonTemps, S)                                 \
    F(I, CouleurFondTexteBouton, CouleurFondTexteBoutonTemps, S)                         \
    F(I, TexteTransparentBouton, TexteTransparentBoutonTemps, S)                         \
    F(I, OptionTexteBouton, OptionTexteBoutonTemps, S)                                   \
    F(I, NumeroPoliceBouton, NumeroPoliceBoutonTemps, S)                                 \
    F(I, ImageBoutonBouton, ImageBoutonTemps, S)                                         \
    F(I, XImageBouton, XImageBoutonTemps, S)                                             \
    F(I, YImageBouton, YImageBoutonTemps, S)

// The three groups, in record order.
#define BOUTON_ETATS(F) \
    BOUTON_CHAMPS_ETAT(F, Normale) BOUTON_CHAMPS_ETAT(F, Survoler) BOUTON_CHAMPS_ETAT(F, Appuyer)

// S_ is the text kind inside the state list (S is taken by the suffix).
#define BOUTON_TYPE_S_ std::string
#define BOUTON_LU_S_ std::string
