// librsvg draws the SVG with cairo into an image surface; its pixels are then copied for SDL.
#include "app/desktop/svg_raster.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace desktop {
namespace {

struct CairoSurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Takes over the error and frees it after copying its message, so a caller can throw with the
// result and leak nothing. Null is accepted.
std::string Reason(GError* error) {
    std::string text = error != nullptr && error->message != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return text;
}

// Cairo keeps colour multiplied by alpha; SDL blends straight colour.
std::uint32_t Straight(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    // Alpha 0 would divide by zero and has no colour to recover; at 255 the two forms are equal.
    if (a == 0 || a == 255) return a == 0 ? 0 : argb;
    auto channel = [&](int shift) {
        const std::uint32_t c = (argb >> shift) & 0xFF;
        // Divided by alpha and rounded to nearest: at alpha 128 a stored 64 gives (16320 + 64) /
        // 128 = 128. The cap keeps a channel larger than its alpha from spilling into the next
        // one.
        return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) << shift;
    };
    return (a << 24) | channel(16) | channel(8) | channel(0);
}

}  // namespace

SvgPicture::SvgPicture(std::string_view svg) {
    GError* error = nullptr;
    handle_ = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (handle_ == nullptr) throw std::runtime_error(Reason(error));
    // 0 marks a document without a size in pixels, such as one given in percentages; Raster then
    // hands it the full viewport.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle_, &width_, &height_)) width_ = height_ = 0;
}

SvgPicture::~SvgPicture() { g_object_unref(handle_); }

SurfacePtr SvgPicture::Raster(int w, int h, RasterFit fit) const {
    w = std::max(1, w);
    h = std::max(1, h);
    // Cairo returns an error surface rather than null on failure, hence the status check.
    std::unique_ptr<cairo_surface_t, CairoSurfaceFree> image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(cairo_status_to_string(cairo_surface_status(image.get())));
    {
        std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(image.get()));
        RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
        const bool sized = width_ > 0 && height_ > 0;
        if (fit == RasterFit::Bleed && sized) {
            // Stretched, the way a canvas stretches an image drawn into a rectangle of another shape.
            cairo_translate(cr.get(), -1, -1);
            // A 100x50 picture at 200x200 is scaled by 2.02 across and 4.04 down, so it covers -1
            // to 201 both ways.
            cairo_scale(cr.get(), (w + 2) / width_, (h + 2) / height_);
            viewport = {0, 0, width_, height_};
        } else if (fit == RasterFit::Bleed) {
            viewport = {-1, -1, w + 2.0, h + 2.0};
        } else if (sized) {
            // The smaller ratio fits both ways: 100x50 into 200x200 gives k = 2 and a 200x100
            // viewport, 50 pixels down.
            const double k = std::min(w / width_, h / height_);
            viewport = {(w - width_ * k) / 2, (h - height_ * k) / 2, width_ * k, height_ * k};
        }
        GError* error = nullptr;
        if (!rsvg_handle_render_document(handle_, cr.get(), &viewport, &error)) throw std::runtime_error(Reason(error));
    }
    // Cairo may hold back drawing until flushed, and the pixels are read directly below.
    cairo_surface_flush(image.get());

    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) throw std::runtime_error(SDL_GetError());
    const unsigned char* from = cairo_image_surface_get_data(image.get());
    const int fromStride = cairo_image_surface_get_stride(image.get());
    for (int y = 0; y < h; ++y) {
        // Both formats are native 32-bit ARGB words, but rows can be padded differently, so each
        // side steps by its own stride.
        auto* row = reinterpret_cast<unsigned char*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch;
        for (int x = 0; x < w; ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, from + static_cast<std::ptrdiff_t>(y) * fromStride + x * 4, 4);
            pixel = Straight(pixel);
            std::memcpy(row + x * 4, &pixel, 4);
        }
    }
    return out;
}

}  // namespace desktop
