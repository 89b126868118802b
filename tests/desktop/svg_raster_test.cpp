// The SVG raster: straight alpha for SDL, the browser's two fits, and a refused document.
#include "app/desktop/svg_raster.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace desktop {
namespace {

struct Argb {
    int a, r, g, b;
};

Argb At(const SDL_Surface& s, int x, int y) {
    std::uint32_t v = 0;
    std::memcpy(&v, static_cast<const unsigned char*>(s.pixels) + y * s.pitch + x * 4, 4);
    return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
}

std::string Svg(int w, int h, const std::string& body) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" + std::to_string(h) +
           "' viewBox='0 0 " + std::to_string(w) + " " + std::to_string(h) + "'>" + body + "</svg>";
}

TEST(SvgRaster, HalfTransparentColourComesOutStraightNotPremultiplied) {
    const SvgPicture picture(Svg(4, 4, "<rect width='4' height='4' fill='#FF8000' fill-opacity='0.5'/>"));
    const SurfacePtr s = picture.Raster(4, 4, RasterFit::Centred);
    ASSERT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
    const Argb p = At(*s, 2, 2);
    EXPECT_NEAR(p.a, 128, 1);
    EXPECT_NEAR(p.r, 255, 1);
    EXPECT_NEAR(p.g, 128, 2);
    EXPECT_EQ(p.b, 0);
}

// A 2:1 picture in a square raster: centred, it leaves clear bands above and below, as the
// browser's uniform fit does; as a backdrop it is stretched over every pixel.
TEST(SvgRaster, CentredKeepsTheShapeAndBleedCoversEveryPixel) {
    const SvgPicture picture(Svg(2, 1, "<rect width='2' height='1' fill='#0000FF'/>"));
    const SurfacePtr centred = picture.Raster(8, 8, RasterFit::Centred);
    ASSERT_EQ(centred->w, 8);
    ASSERT_EQ(centred->h, 8);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(At(*centred, x, 0).a, 0) << x;
        EXPECT_EQ(At(*centred, x, 1).a, 0) << x;
        EXPECT_EQ(At(*centred, x, 2).a, 255) << x;
        EXPECT_EQ(At(*centred, x, 5).a, 255) << x;
        EXPECT_EQ(At(*centred, x, 6).a, 0) << x;
        EXPECT_EQ(At(*centred, x, 7).a, 0) << x;
    }
    const SurfacePtr bleed = picture.Raster(8, 8, RasterFit::Bleed);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Argb p = At(*bleed, x, y);
            EXPECT_EQ(p.a, 255) << x << "," << y;
            EXPECT_EQ(p.b, 255) << x << "," << y;
        }
}

TEST(SvgRaster, RefusesWhatIsNotAnSvg) {
    EXPECT_THROW(SvgPicture("not a picture"), std::runtime_error);
    EXPECT_THROW(SvgPicture(""), std::runtime_error);
}

}  // namespace
}  // namespace desktop
