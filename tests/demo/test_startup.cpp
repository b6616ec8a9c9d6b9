// Start-up and the picture window of the demonstration.
#include "bouton_fixture.h"

using namespace bouton;

namespace bouton_test {
namespace {

using Startup = BoutonTest;

TEST_F(Startup, StartUpDecodesThreeDistinctPicturesAndAllocatesTheRegistry) {
    DemarrerDemonstration();
    EXPECT_EQ(Bouton.size(), 5u);
    EXPECT_TRUE(EnumerationBouton.empty());
    const std::int64_t images[] = {Image1, Image2, Image3};
    for (std::int64_t image : images) {
        ASSERT_TRUE(platform::is_image(image));
        EXPECT_EQ(platform::image_width(image), 16);
        EXPECT_EQ(platform::image_height(image), 16);
        EXPECT_EQ(platform::image_depth(image), 32);
    }
    EXPECT_NE(Image1, Image2);
    EXPECT_NE(Image2, Image3);
    EXPECT_NE(Image1, Image3);
}

// The picture window waits for a close request from any window, with or
// without a valid picture, and closes its own window on the way out.
TEST_F(Startup, PictureWindowWaitsForACloseAndClosesItself) {
    DemarrerDemonstration();
    for (const std::int64_t image : {Image2, std::int64_t{0}, std::int64_t{999999}}) {
        platform::headless::close(Fenetre);  // queued before the window waits
        EXPECT_EQ(OuvrirFenetreImage(image), 0);
        EXPECT_FALSE(platform::is_window(FenetreImage));
        EXPECT_FALSE(platform::is_gadget(ImageFenetreImage));
        EXPECT_TRUE(platform::is_window(Fenetre));
    }
}

// An image gadget shows its picture at its own size, blended on the window.
TEST_F(Startup, ImageGadgetShowsThePicture) {
    DemarrerDemonstration();
    ASSERT_TRUE(platform::image_gadget(ImageFenetreImage, 10, 10, Image1));
    const std::int64_t grab = platform::grab_window(Fenetre);
    // Transparent corner: the window's background; the middle of the disc: opaque.
    EXPECT_EQ(platform::image_pixel(grab, 10, 10), kFond);
    EXPECT_NE(platform::image_pixel(grab, 18, 18), kFond);
    EXPECT_EQ(platform::image_pixel(grab, 9, 9), kFond);
    EXPECT_EQ(platform::image_pixel(grab, 26, 26), kFond);
}

}  // namespace
}  // namespace bouton_test
