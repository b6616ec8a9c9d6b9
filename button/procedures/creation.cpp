// Button creation: the record, the canvas and the three state images in the
// default look.
#include <bouton/bouton.h>
#include "core/failures.h"
#include "a11y/bridge.h"
#include "core/state.h"
#include "core/model.h"
#include "core/diagnostics.h"
#include "core/rules.h"
#include "core/render.h"

namespace bouton {

namespace {

// Each channel is at 255.
constexpr std::uint32_t kWhite = 0xFFFFFF;
// Each channel is at 160, packed as red + green * 256 + blue * 65536, which gives 0xA0A0A0.
constexpr std::uint32_t kGrey = 160 | (160 << 8) | (160 << 16);

// A colour as drawing takes it: its low 24 bits.
std::uint32_t rgb(std::int64_t c) { return static_cast<std::uint32_t>(c) & 0xFFFFFF; }

// The arguments after normalisation.
struct CreationArguments {
    // BoutonGadget fills these members by position, so their order must match its initialiser
    // list.
    std::int64_t BoutonID, Largeur, Hauteur;
    // Both texts are references to BoutonGadget's own arguments, so an instance must not outlive
    // that call.
    const std::string& Texte;
    const std::string& PoliceTexte;
    std::int64_t XTexte, YTexte, CouleurTexte, CouleurFondTexte, TailleTexte, TexteTransparent;
    std::int64_t OptionTexte;  // becomes 796 during the normal state when it is -1
    std::int64_t CouleurBouton, CurseurSurBouton, ImageBouton, XImage, YImage;
};

// Renders one state (0 normal, 1 hovered, 2 pressed) in the default look.
void render_default_state(CreationArguments& c, Caracteristiques& f, int state) {
// Names the current state's field from its stem and can be assigned to. For example, state 1 with
// the stem TexteBouton gives f.TexteBoutonSurvoler.
#define BOUTON_STATE_FIELD(stem) (state == 0 ? f.stem##Normale : state == 1 ? f.stem##Survoler : f.stem##Appuyer)
    // Only the hovered and pressed states copy the arguments here. BoutonGadget has already set
    // the normal state's text and colours, and its remaining fields are set below once its style
    // is known.
    if (state != 0) {
        BOUTON_STATE_FIELD(TexteBouton) = c.Texte;
        BOUTON_STATE_FIELD(CouleurTexteBouton) = c.CouleurTexte;
        BOUTON_STATE_FIELD(CouleurFondTexteBouton) = c.CouleurFondTexte;
        BOUTON_STATE_FIELD(CouleurDegrader1InterieurBouton) = c.CouleurBouton;
        BOUTON_STATE_FIELD(CouleurDegrader2InterieurBouton) = c.CouleurBouton;
        BOUTON_STATE_FIELD(ActiverDegraderBouton) = 1;
        BOUTON_STATE_FIELD(OptionDegraderInterieurBouton) = 0;
        BOUTON_STATE_FIELD(TexteTransparentBouton) = c.TexteTransparent;
        BOUTON_STATE_FIELD(OptionTexteBouton) = c.OptionTexte;
    }

    const std::int64_t L = c.Largeur, H = c.Hauteur;
    const std::int64_t image = platform::create_image(L, H, 24);
    // If the image cannot be made, the fields copied above stay written, but the state keeps its
    // old image.
    if (image == 0) return;

    std::int64_t style = c.OptionTexte;
    // The normal state runs first and writes 796 back into c, so the states after it get 796 as
    // both their recorded option and their font style. Any other value gains kHighQuality for the
    // normal state only, while the other two states use the option as given.
    if (state == 0) {
        if (c.OptionTexte == -1) {
            style = 796;
            c.OptionTexte = 796;
        } else {
            style = c.OptionTexte | platform::kHighQuality;
        }
        f.OptionTexteBoutonNormale = style;
    }
    const std::int64_t font = platform::load_font(c.PoliceTexte, c.TailleTexte, style);

    // If drawing cannot start, the new image and font are released, and the state's image slot is
    // left as it was.
    if (!platform::start_drawing_image(image)) {
        platform::free_image(image);
        platform::free_font(font);
        return;
    }

    // Interior: the horizontal gradient with both colours equal, a flat fill.
    platform::drawing_mode(platform::kModeGradient);
    platform::linear_gradient(1, 1, L, 1);
    platform::gradient_color(1.0, rgb(c.CouleurBouton));
    platform::linear_gradient(L, 1, 1, 1);
    platform::gradient_color(0.0, rgb(c.CouleurBouton));
    platform::box(0, 0, L, H, rgb(c.CouleurBouton));
    platform::drawing_mode(platform::kModeDefault);
    // The normal state's gradient fields are recorded here, the same values the other states
    // copied at the top.
    if (state == 0) {
        f.CouleurDegrader1InterieurBoutonNormale = c.CouleurBouton;
        f.CouleurDegrader2InterieurBoutonNormale = c.CouleurBouton;
        f.ActiverDegraderBoutonNormale = 1;
        f.OptionDegraderInterieurBoutonNormale = 0;
        f.TexteTransparentBoutonNormale = c.TexteTransparent;
    }

    // Borders: light top and left, dark bottom and right; swapped when pressed.
    const std::uint32_t top_left = state == 2 ? kGrey : kWhite;
    const std::uint32_t bottom_right = state == 2 ? kWhite : kGrey;
    // Each edge is one pixel wide. With L=100 and H=30, the top line covers x 0..98, the right
    // covers y 0..28 at x 99, the bottom covers x 1..99 at y 29, and the left covers y 1..29 at x
    // 0. The top-right corner therefore takes the right edge's colour, and the bottom-left corner
    // takes the left edge's colour.
    platform::line(0, 0, L - 2, 0, top_left);
    platform::line(L - 1, 0, L - 1, H - 2, bottom_right);
    platform::line(1, H - 1, L - 1, H - 1, bottom_right);
    platform::line(0, 1, 0, H - 1, top_left);

    // Font.
    const std::int64_t old_font = BOUTON_STATE_FIELD(NumeroPoliceBouton);
    // When the font did not load, the state records "Inconnue", size 0 and font 0, and drawing
    // uses font 0.
    if (platform::is_font(font)) {
        platform::draw_font(font);
        BOUTON_STATE_FIELD(PocileTexteBouton) = c.PoliceTexte;
        BOUTON_STATE_FIELD(TailleTexteBouton) = c.TailleTexte;
        BOUTON_STATE_FIELD(NumeroPoliceBouton) = font;
    } else {
        platform::draw_font(0);
        BOUTON_STATE_FIELD(PocileTexteBouton) = "Inconnue";
        BOUTON_STATE_FIELD(TailleTexteBouton) = 0;
        BOUTON_STATE_FIELD(NumeroPoliceBouton) = 0;
    }
    // The old font is released only when it differs from the new one, so loading the same font
    // number again does not release the font now in use.
    if (old_font != BOUTON_STATE_FIELD(NumeroPoliceBouton)) platform::free_font(old_font);

    // Text position: 0 centres that axis.
    std::int64_t text_x = c.XTexte, text_y = c.YTexte;
    // The centring string comes from the record's width and height, which BoutonGadget sets before
    // any state is rendered. Fields 1 and 2 of "X|Y" fill only the axes given as 0. For example, a
    // text 40 wide on a button 100 wide gets x 30.
    if (text_x == 0 || text_y == 0) {
        const std::string centring = CentreTexteSurMonBouton(c.BoutonID, c.Texte);
        if (text_x == 0) text_x = centring_field(centring, 1);
        if (text_y == 0) text_y = centring_field(centring, 2);
    }
    // The pressed shift is applied after centring, so the recorded position includes it.
    if (state == 2) {
        text_x = pressed_offset(text_x);
        text_y = pressed_offset(text_y);
    }

    // Picture, then text.
    if (platform::is_image(c.ImageBouton)) {
        std::int64_t picture_x = c.XImage, picture_y = c.YImage;
        if (picture_x == 0 || picture_y == 0) {
            const std::string centring = CentreImageSurMonBouton(c.BoutonID, c.ImageBouton);
            if (picture_x == 0) picture_x = centring_field(centring, 1);
            if (picture_y == 0) picture_y = centring_field(centring, 2);
        }
        if (state == 2) {
            picture_x = pressed_offset(picture_x);
            picture_y = pressed_offset(picture_y);
        }
        // Alpha blending is used for the picture only and is reset before the text is drawn.
        platform::drawing_mode(platform::kModeAlphaBlend);
        platform::draw_image(c.ImageBouton, picture_x, picture_y);
        platform::drawing_mode(platform::kModeDefault);
        BOUTON_STATE_FIELD(ImageBoutonBouton) = c.ImageBouton;
        BOUTON_STATE_FIELD(XImageBouton) = picture_x;
        BOUTON_STATE_FIELD(YImageBouton) = picture_y;
    }
    // Only the value 1 switches to transparent text; otherwise the default mode set above stays in
    // effect.
    if (c.TexteTransparent == 1) platform::drawing_mode(platform::kModeTransparent);
    platform::draw_text(text_x, text_y, c.Texte, rgb(c.CouleurTexte), rgb(c.CouleurFondTexte));
    platform::stop_drawing();

    // The recorded borders are the colours just drawn, and the thickness 1 matches the one-pixel
    // lines.
    BOUTON_STATE_FIELD(CouleurBordureHautBouton) = top_left;
    BOUTON_STATE_FIELD(CouleurBordureGaucheBouton) = top_left;
    BOUTON_STATE_FIELD(CouleurBordureBasBouton) = bottom_right;
    BOUTON_STATE_FIELD(CouleurBordureDroiteBouton) = bottom_right;
    BOUTON_STATE_FIELD(XTexteBouton) = text_x;
    BOUTON_STATE_FIELD(YTexteBouton) = text_y;
    BOUTON_STATE_FIELD(TailleDesBorduresBouton) = 1;

    // The cursor is set on the gadget once per creation, during the normal state.
    if (state == 0) platform::set_gadget_attribute(c.BoutonID, platform::kAttributeCursor, c.CurseurSurBouton);

    // state_image gives a reference to the state's image slot. The new image replaces it, and the
    // old one is released only if it is a different number.
    std::int64_t& field = state_image(f, state);
    const std::int64_t old_image = field;
    field = image;
    if (old_image != image) platform::free_image(old_image);

    // The old image has already been released by this point, so only its number is passed on.
    state_image_replaced(c.BoutonID, state, old_image, image, true);
#undef BOUTON_STATE_FIELD
}

}  // namespace

// Creates a button, or creates it again under a number already listed. The steps are: normalise
// the arguments, fill the record, make the canvas, render the three states, and tell the model. It
// returns 0 on every path.
std::int64_t BoutonGadget(std::int64_t BoutonID, std::int64_t X, std::int64_t Y, std::int64_t Largeur,
                          std::int64_t Hauteur, const std::string& Texte, const std::string& PoliceTexte,
                          std::int64_t XTexte, std::int64_t YTexte, std::int64_t CouleurTexte,
                          std::int64_t CouleurFondTexte, std::int64_t TailleTexte, std::int64_t TexteTransparent,
                          std::int64_t OptionTexte, std::int64_t CouleurBouton, std::int64_t CurseurSurBouton,
                          std::int64_t ImageBouton, std::int64_t XImage, std::int64_t YImage,
                          std::int64_t OptionBouton) {
    FailureReport report("BoutonGadget");
    // A program with buttons is followed by the accessibility module from
    // its first button on (the windows already open included).
    a11y::follow_windows();
    // Registry: the number is normalised first, so the list only ever holds
    // numbers that have a record.
    if (diagnostics_on())
        diagnose_creation(BoutonID, X, Y, Largeur, Hauteur, PoliceTexte, CouleurTexte, CouleurFondTexte,
                              TailleTexte, TexteTransparent, OptionTexte, CouleurBouton, CurseurSurBouton,
                              ImageBouton, XImage, YImage, OptionBouton);
    BoutonID = VerificationValeurVariable(BoutonID);
    Caracteristiques* record = record_for_creation(BoutonID);
    // Without a record nothing is listed or drawn, although the accessibility module is already
    // following the windows.
    if (!record) return 0;
    // list_button reports whether the number was newly added. A number that was already listed
    // gets a moved notice instead of a created one.
    const bool listed_before = !list_button(BoutonID);

    // XTexte, YTexte and CurseurSurBouton are not normalised, because 0 in a text coordinate means
    // centre that axis.
    CreationArguments c{BoutonID,
               VerificationValeurVariable(Largeur),
               VerificationValeurVariable(Hauteur),
               Texte,
               PoliceTexte,
               XTexte,
               YTexte,
               VerificationValeurVariable(CouleurTexte),
               VerificationValeurVariable(CouleurFondTexte),
               rules::text_size(TailleTexte),
               rules::switch_value(TexteTransparent),
               rules::text_option(OptionTexte),
               VerificationValeurVariable(CouleurBouton),
               CurseurSurBouton,
               VerificationValeurVariable(ImageBouton),
               VerificationValeurVariable(XImage),
               VerificationValeurVariable(YImage)};
    // These are used only for the record and the canvas, so they are normalised outside the
    // arguments.
    X = VerificationValeurVariable(X);
    Y = VerificationValeurVariable(Y);
    OptionBouton = VerificationValeurVariable(OptionBouton);

    record->BoutonID = BoutonID;
    record->X = X;
    record->Y = Y;
    record->Largeur = c.Largeur;
    record->Hauteur = c.Hauteur;
    record->TexteBoutonNormale = Texte;
    record->CouleurTexteBoutonNormale = c.CouleurTexte;
    record->CouleurFondTexteBoutonNormale = c.CouleurFondTexte;
    // The record keeps the low 32 bits as a signed value, so 0x100000002 is stored as 2.
    record->Curseur = static_cast<std::int32_t>(static_cast<std::uint32_t>(CurseurSurBouton));
    record->OptionBouton = OptionBouton;

    // Whatever OptionBouton holds, the canvas always gets kCanvasClipMouse as well.
    platform::canvas_gadget(BoutonID, X, Y, c.Largeur, c.Hauteur, OptionBouton | platform::kCanvasClipMouse);
    new_canvas(BoutonID);

    // The states must run in the order normal, hovered, pressed, because the normal state rewrites
    // c.OptionTexte for the two after it.
    for (int state = 0; state < 3; ++state) render_default_state(c, *record, state);
    if (listed_before)
        model::notify_moved(BoutonID);
    else
        model::notify_created(BoutonID);
    return 0;
}

}  // namespace bouton
