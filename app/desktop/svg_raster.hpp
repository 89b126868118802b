// SVG pictures rasterised by librsvg at the pixel size they are drawn, as SDL surfaces.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>

typedef struct _RsvgHandle RsvgHandle;

namespace desktop {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// How the picture takes its raster: uniformly fitted and centred, as the browser draws a
// picture; or stretched a pixel past every edge, as it draws a backdrop, so that no edge pixel
// is only partly covered.
enum class RasterFit { Centred, Bleed };

// One SVG document, parsed once and rasterised at any size.
class SvgPicture {
public:
    // Throws std::runtime_error with librsvg's reason when the bytes are not a usable SVG.
    explicit SvgPicture(std::string_view svg);
    SvgPicture(const SvgPicture&) = delete;
    SvgPicture& operator=(const SvgPicture&) = delete;
    ~SvgPicture();

    // A w×h ARGB8888 surface with straight alpha, which is what SDL's blending expects (cairo
    // draws premultiplied). Throws std::runtime_error when it cannot be made.
    SurfacePtr Raster(int w, int h, RasterFit fit) const;

private:
    RsvgHandle* handle_ = nullptr;
    double width_ = 0, height_ = 0;  // the document's own size in pixels
};

}  // namespace desktop
