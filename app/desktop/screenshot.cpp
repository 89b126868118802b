// SDL reads the renderer's pixels; cairo, which the pictures are drawn with already, writes the PNG.
#include "app/desktop/screenshot.hpp"

#include <cairo.h>

#include <cstdio>
#include <vector>

namespace desktop {

bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        std::fprintf(stderr, "screenshot not saved: %s\n", SDL_GetError());
        return false;
    }
    // Cairo's RGB24 is SDL's XRGB8888: a native 32-bit word with the red byte highest; the
    // window's alpha, which some video drivers leave at zero, is not written.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, w);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h));
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_XRGB8888, pixels.data(), stride) != 0) {
        std::fprintf(stderr, "screenshot not saved: %s\n", SDL_GetError());
        return false;
    }
    cairo_surface_t* image = cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_RGB24, w, h, stride);
    const cairo_status_t status = cairo_surface_write_to_png(image, path.c_str());
    cairo_surface_destroy(image);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "screenshot not saved: %s: %s\n", path.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace desktop
