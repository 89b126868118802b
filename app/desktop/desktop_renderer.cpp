// The draw list in the window: positions become window pixels, SVGs become textures.
#include "app/desktop/desktop_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>
#include <vector>

#include "platform/draw/camera.hpp"
#include "platform/draw/screen_placement.hpp"
#include "platform/core/log.hpp"

namespace desktop {
namespace {
// The drawing methods take stage units with y counted down from the stage's top, while StagePoint
// and OutputPoint deal in y counted up from its bottom, hence their kStageH - y.
constexpr float kStageW = platform::Engine::kCanvasWidth;
constexpr float kStageH = platform::Engine::kCanvasHeight;
// Textures not drawn for this many frames are let go: a full-window panel is megabytes.
constexpr long kKeepFrames = 600;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

Uint8 Alpha(float a) { return static_cast<Uint8>(std::clamp(a, 0.0f, 1.0f) * 255 + 0.5f); }

// The caller keeps x and y inside the surface.
SDL_Color PixelAt(SDL_Surface* s, int x, int y) {
    SDL_Color c{};
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    // Rows are pitch bytes apart, which can be more than width times pixel size.
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint32 value = 0;
    // memcpy reads at any alignment, and never past the pixel when the format has fewer than four
    // bytes.
    std::memcpy(&value, row + x * s->format->BytesPerPixel, std::min<int>(4, s->format->BytesPerPixel));
    SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return c;
}

// Null is a normal input: pictures and lines that could not be made are cached with null textures.
void Release(SDL_Texture* t) {
    if (t != nullptr) SDL_DestroyTexture(t);
}

// Takes 0xRRGGBB; each cast keeps the low eight bits, so 0x3B2A6B gives 3B, 2A and 6B. Opacity is
// applied when drawing, so one cached texture serves every alpha.
SDL_Color Opaque(std::uint32_t rgb) {
    return {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 0xFF};
}
}  // namespace

// Opens and loads nothing: pictures, text lines and fonts are made on first use and cached.
DesktopRenderer::DesktopRenderer(SDL_Renderer* sdl, platform::Engine& engine,
                                 std::filesystem::path artFolder, const std::string& fontFile)
    : sdl_(sdl), engine_(engine), art_(std::move(artFolder)), fontFile_(fontFile) {}

// Must run before the SDL renderer is destroyed, as the textures belong to it, and before SDL_ttf
// shuts down, as the fonts are closed here.
DesktopRenderer::~DesktopRenderer() {
    for (auto& [key, p] : pictures_) Release(p.texture);
    for (auto& [key, l] : lines_) {
        Release(l.outline);
        Release(l.fill);
    }
    for (auto& [px, f] : fonts_) TTF_CloseFont(f);
}

// Fits the whole stage into the output at one scale. It returns at once while the size is
// unchanged, so Draw and PixelScale can call it every time. Sizes count as at least 1 in the
// scale, which keeps it above zero for the division in StagePoint.
void DesktopRenderer::Layout() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    if (w == outW_ && h == outH_) return;
    outW_ = w;
    outH_ = h;
    // In full precision for the texts, as the browser has it (a size on a pixel's half rounds the
    // same way); the quotient of two whole numbers rounds to the same float either way.
    pixelScale_ = std::min(static_cast<double>(std::max(w, 1)) / kStageW, static_cast<double>(std::max(h, 1)) / kStageH);
    scale_ = static_cast<float>(pixelScale_);
    // The space left over is split evenly: in an output twice as wide as the stage and equally
    // high, the scale is 1 and left_ is half the stage's width.
    left_ = (static_cast<float>(w) - kStageW * scale_) / 2;
    top_ = (static_cast<float>(h) - kStageH * scale_) / 2;
    // Every size changed: nothing cached is of use any more.
    for (auto& [key, p] : pictures_) Release(p.texture);
    // Only textures are dropped. Parsed pictures and open fonts do not depend on the output size
    // and stay cached.
    pictures_.clear();
    for (auto& [key, l] : lines_) {
        Release(l.outline);
        Release(l.fill);
    }
    lines_.clear();
}

// Takes renderer output pixels, the unit of left_ and scale_, which on high-density displays can
// differ from window coordinates. Points in the margins give nothing; the stage's edges still
// count as inside. A point at top_ comes out with y equal to kStageH.
std::optional<platform::Vector2> DesktopRenderer::StagePoint(float x, float y) const {
    const float sx = (x - left_) / scale_, sy = (y - top_) / scale_;
    if (sx < 0 || sx > kStageW || sy < 0 || sy > kStageH) return std::nullopt;
    return platform::Vector2{sx, kStageH - sy};
}

platform::Vector2 DesktopRenderer::OutputPoint(platform::Vector2 stage) const {
    return {DevX(stage.x), DevY(kStageH - stage.y)};
}

// Reads and parses each picture once. The pointer stays owned by svgs_, and null means that the
// picture is missing or did not parse.
const SvgPicture* DesktopRenderer::Svg(const std::string& name) {
    auto it = svgs_.find(name);
    if (it == svgs_.end()) {
        std::unique_ptr<SvgPicture> picture;
        std::ifstream in(art_ / (name + ".svg"), std::ios::binary);
        if (in) {
            std::ostringstream s;
            s << in.rdbuf();
            try {
                picture = std::make_unique<SvgPicture>(s.str());
            } catch (const std::exception& e) {
                platform::Log::Warning("picture did not load: " + name + ": " + e.what());
            }
        } else {
            platform::Log::Warning("no picture named " + name);
        }
        // A failure is cached as null as well, so a missing file costs one warning and not one in
        // every frame.
        it = svgs_.emplace(name, std::move(picture)).first;
    }
    return it->second.get();
}

// Gives the texture of a picture at an exact pixel size, cached by name, size and fit: "box" at
// 120 by 300 has the key "box|120|300", with "|b" added for Bleed. Sizes are raised to 1 before
// the key is made, so a vanishing picture still asks for a valid raster.
const DesktopRenderer::Picture& DesktopRenderer::Rasterise(const std::string& name, int w, int h, RasterFit fit) {
    w = std::max(1, w);
    h = std::max(1, h);
    const std::string key = name + '|' + std::to_string(w) + '|' + std::to_string(h) + (fit == RasterFit::Bleed ? "|b" : "");
    auto it = pictures_.find(key);
    if (it == pictures_.end()) {
        Picture p;
        if (const SvgPicture* svg = Svg(name)) {
            try {
                const SurfacePtr surface = svg->Raster(w, h, fit);
                p.w = surface->w;
                p.h = surface->h;
                // The middle pixels of the first and last rows are the colours DrawBackdrop fills
                // with above and below; they are taken now because the surface is gone after this
                // block.
                p.top = PixelAt(surface.get(), surface->w / 2, 0);
                p.bottom = PixelAt(surface.get(), surface->w / 2, surface->h - 1);
                p.texture = SDL_CreateTextureFromSurface(sdl_, surface.get());
                if (p.texture != nullptr) SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
            } catch (const std::exception& e) {
                platform::Log::Warning("picture not drawn: " + name + ": " + e.what());
            }
        }
        // A failed picture is stored too, with a null texture that callers must test for.
        // Rasterising is not tried again until the entry is dropped by a resize or by
        // ForgetUnused.
        it = pictures_.emplace(key, p).first;
    }
    // Marks the entry as used in this frame; ForgetUnused goes by this stamp.
    it->second.used = frame_;
    return it->second;
}

// One font is opened per pixel size and kept until the destructor. The first failure at any size
// stops all further attempts, so text stays absent after a single warning.
TTF_Font* DesktopRenderer::Font(int px) {
    if (fontFailed_) return nullptr;
    auto it = fonts_.find(px);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), px);
    if (font == nullptr) {
        platform::Log::Warning("font not loaded: " + fontFile_ + ": " + TTF_GetError());
        fontFailed_ = true;
        return nullptr;
    }
    fonts_.emplace(px, font);
    return font;
}

// Layout runs first, so text measured before the next Draw already uses the current output size.
double DesktopRenderer::PixelScale() {
    Layout();
    return pixelScale_;
}

// Measures in whole pixels at size px, giving 0 without a font. The view is copied because SDL_ttf
// needs a terminated string.
double DesktopRenderer::Width(std::string_view text, int px) {
    TTF_Font* font = Font(px);
    int width = 0;
    if (font != nullptr) TTF_SizeUTF8(font, std::string(text).c_str(), &width, nullptr);
    return width;
}

// Gives ascent and descent as fractions of the size. SDL_ttf reports the descent as negative,
// hence the sign: at 40 pixels, an ascent of 38 and a descent of -10 give 0.95 and 0.25.
platform::FontExtent DesktopRenderer::Extent(int px) {
    TTF_Font* font = Font(px);
    if (font == nullptr || px <= 0) return {};
    return {static_cast<double>(TTF_FontAscent(font)) / px, static_cast<double>(-TTF_FontDescent(font)) / px};
}

// The key holds everything that shapes the pixels: text, size, outline width and both colours.
// Anything new that changes the look must join it, or stale textures will be drawn.
const DesktopRenderer::TextLine& DesktopRenderer::Line(const std::string& text, const platform::LaidText& laid,
                                                       int outline) {
    const std::string key = text + '|' + std::to_string(laid.px) + '|' + std::to_string(outline) + '|' +
                            std::to_string(laid.fill) + '|' + std::to_string(laid.stroke);
    auto it = lines_.find(key);
    if (it == lines_.end()) {
        TextLine l;
        TTF_Font* font = Font(laid.px);
        auto make = [&](SDL_Color colour, int width, int& w, int& h) -> SDL_Texture* {
            TTF_SetFontOutline(font, width);
            SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), colour);
            if (surface == nullptr) return nullptr;
            w = surface->w;
            h = surface->h;
            SDL_Texture* t = SDL_CreateTextureFromSurface(sdl_, surface);
            SDL_FreeSurface(surface);
            return t;
        };
        if (font != nullptr && !text.empty()) {
            l.outline = make(Opaque(laid.stroke), outline, l.ow, l.oh);
            l.fill = make(Opaque(laid.fill), 0, l.fw, l.fh);
            // The outline is a setting of the shared font, with which Width, Extent and DrawText
            // also measure, so it is put back to 0.
            TTF_SetFontOutline(font, 0);
        }
        it = lines_.emplace(key, l).first;
    }
    it->second.used = frame_;
    return it->second;
}

// Draw calls this every kKeepFrames frames, so an unused entry lives between 601 and 1200 frames:
// one last drawn in frame 600 is exactly 600 old at frame 1200, stays, and goes at frame 1800.
void DesktopRenderer::ForgetUnused() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (frame_ - it->second.used > kKeepFrames) {
            Release(it->second.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (frame_ - it->second.used > kKeepFrames) {
            Release(it->second.outline);
            Release(it->second.fill);
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

// Takes the centre and size. The edges are rounded, not the size, so pictures sharing an edge meet
// without a gap: edges at 10.4 and 50.6 become 10 and 51, a width of 41, where rounding the width
// of 40.2 would give 40.
void DesktopRenderer::DrawPicture(const std::string& name, float x, float y, float w, float h, float alpha) {
    const float x0 = std::round(DevX(x - w / 2)), y0 = std::round(DevY(y - h / 2));
    const float pw = std::round(DevX(x + w / 2)) - x0, ph = std::round(DevY(y + h / 2)) - y0;
    // Rasterised uniformly fitted and centred: a picture never stretches out of its drawn shape.
    const Picture& p = Rasterise(name, static_cast<int>(pw), static_cast<int>(ph));
    if (p.texture == nullptr) return;
    const SDL_FRect dst{x0, y0, pw, ph};
    // Set before each copy, as the texture is shared by every use of this picture at this size.
    SDL_SetTextureAlphaMod(p.texture, Alpha(alpha));
    SDL_RenderCopyF(sdl_, p.texture, nullptr, &dst);
}

void DesktopRenderer::DrawBackdrop(const std::string& name, float x, float y, float w, float h, float alpha) {
    const float x0 = std::round(DevX(x - w / 2)), y0 = std::round(DevY(y - h / 2));
    const float x1 = std::round(DevX(x + w / 2)), y1 = std::round(DevY(y + h / 2));
    const Picture& p = Rasterise(name, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), RasterFit::Bleed);
    // The side strips read columns 1 and p.w - 2, which need a raster of at least three pixels to
    // lie inside its edges.
    if (p.texture == nullptr || p.w < 3 || p.h < 3) return;
    const Uint8 a = Alpha(alpha);
    SDL_SetTextureAlphaMod(p.texture, a);
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderCopyF(sdl_, p.texture, nullptr, &dst);
    // Beside the stage, the backdrop's plain side columns are stretched; above and below, its
    // top and bottom rows' colours fill, so that the shelves still line up with the boxes.
    const float W = static_cast<float>(outW_), H = static_cast<float>(outH_);
    if (x0 > 0) {
        const SDL_Rect src{1, 0, 1, p.h};
        const SDL_FRect side{0, y0, x0, y1 - y0};
        SDL_RenderCopyF(sdl_, p.texture, &src, &side);
    }
    if (x1 < W) {
        const SDL_Rect src{p.w - 2, 0, 1, p.h};
        const SDL_FRect side{x1, y0, W - x1, y1 - y0};
        SDL_RenderCopyF(sdl_, p.texture, &src, &side);
    }
    auto fill = [&](SDL_Color c, SDL_FRect r) {
        // The row's own alpha is multiplied by the backdrop's, so the strips fade together with
        // the picture; this relies on the blend mode set in Draw.
        SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, static_cast<Uint8>(c.a * a / 255));
        SDL_RenderFillRectF(sdl_, &r);
    };
    // These strips span the full output width, so they also cover the corners that the side
    // columns leave open.
    if (y0 > 0) fill(p.top, {0, 0, W, y0});
    if (y1 < H) fill(p.bottom, {0, y1, W, H - y1});
}

// The raster size comes from the layer's rasterW and rasterH, not from its current transform, so
// turning or scaling a layer reuses one texture. Returns false only when there is no texture.
bool DesktopRenderer::DrawLayer(const std::string& name, const platform::ScreenLayer& l, float alpha) {
    const Picture& pic = Rasterise(name, static_cast<int>(std::ceil(l.rasterW * scale_)),
                                   static_cast<int>(std::ceil(l.rasterH * scale_)));
    if (pic.texture == nullptr) return false;
    // SDL turns a scaled rectangle about a point of it: the layer's linear part is a scale
    // followed by a turn, about its origin.
    const float sx = std::hypot(l.a, l.b) * scale_, sy = std::hypot(l.c, l.d) * scale_;
    // The angle is that of the transformed x axis: a = 0 and b = 2 give a scale of 2 and 90
    // degrees. SDL turns clockwise with y pointing down, as here, so the sign stays. Skew or
    // mirroring cannot be expressed this way.
    const double angle = static_cast<double>(std::atan2(l.b, l.a) * kRadToDeg);
    const float px = DevX(l.ox), py = DevY(l.oy);
    const SDL_FRect dst{px + l.x * sx, py + l.y * sy, l.w * sx, l.h * sy};
    // SDL takes the pivot relative to the rectangle's corner, so the offset is negated to land on
    // the layer's origin: with px = 300, l.x = -50 and sx = 2, the rectangle starts at 200, and a
    // centre of 100 leads back to 300.
    const SDL_FPoint centre{-l.x * sx, -l.y * sy};
    SDL_SetTextureAlphaMod(pic.texture, Alpha(alpha));
    SDL_RenderCopyExF(sdl_, pic.texture, nullptr, &dst, angle, &centre, SDL_FLIP_NONE);
    return true;
}

// The position is in stage units, but the offsets of the laid lines are already pixels and are
// added unscaled. A stroke of 6 gives an outline of 3, and no stroke gives less than 1.
void DesktopRenderer::DrawText(const platform::LaidText& text, float x, float y, float alpha) {
    TTF_Font* font = Font(text.px);
    if (font == nullptr) return;
    // SDL_ttf's outline grows the letters by its width on every side: half the stroke, which is
    // centred on their edges.
    const int outline = std::max(1, static_cast<int>(std::lround(text.outline / 2)));
    // The rendered surfaces have their baseline `ascent` below their top.
    const float ascent = static_cast<float>(TTF_FontAscent(font));
    const Uint8 a = Alpha(alpha);
    const float cx = DevX(x), cy = DevY(y);
    for (const platform::TextLine& line : text.lines) {
        const TextLine& l = Line(line.text, text, outline);
        // The baseline is rounded to a whole pixel before the ascent is taken off, and line.x
        // marks the line's centre.
        const float top = std::round(cy + line.y) - ascent, lx = cx + line.x;
        // The outline's surface is the fill's grown by the outline on every side.
        if (l.outline != nullptr) {
            // Drawn before the fill, which then covers the stroke's inner half. Centring each on
            // its own width keeps them aligned: with lx = 200, an outline 107 wide starts at 147
            // and its fill of 101 at 150, just the 3 pixels of the outline.
            const SDL_FRect dst{std::round(lx - l.ow / 2.0f), top - static_cast<float>(outline),
                                static_cast<float>(l.ow), static_cast<float>(l.oh)};
            SDL_SetTextureAlphaMod(l.outline, a);
            SDL_RenderCopyF(sdl_, l.outline, nullptr, &dst);
        }
        if (l.fill != nullptr) {
            const SDL_FRect dst{std::round(lx - l.fw / 2.0f), top, static_cast<float>(l.fw), static_cast<float>(l.fh)};
            SDL_SetTextureAlphaMod(l.fill, a);
            SDL_RenderCopyF(sdl_, l.fill, nullptr, &dst);
        }
    }
}

// Draws the commands in list order, so later ones cover earlier ones, and the focus ring last.
// Presenting the frame is left to the caller.
void DesktopRenderer::Draw(const platform::DrawList& list) {
    Layout();
    ++frame_;
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, 0x9F, 0xB6, 0xF6, 0xFF);
    SDL_RenderClear(sdl_);

    const platform::ScreenPlacement placement(engine_);
    for (const platform::DrawCommand& c : list.commands) {
        // Invisible commands are skipped before any lookup, so their textures are not marked as
        // used and can age out.
        if (c.alpha <= 0) continue;
        const auto rect = placement.Place(c);
        if (!rect) continue;
        const auto [x, y, w, h, spansStage] = *rect;
        // A command is drawn as one kind only: layers come before a sprite, and a sprite before
        // text.
        if (!c.layers.empty()) {
            for (const platform::DrawLayer& layer : c.layers) {
                const platform::ScreenLayer placed = platform::PlaceLayer(layer, *rect);
                // A figure's body that cannot be drawn leaves its face out too.
                if (!DrawLayer(layer.sprite, placed, c.alpha) && &layer == &c.layers.front()) break;
            }
        } else if (!c.sprite.empty()) {
            if (spansStage)
                DrawBackdrop(c.sprite, x, y, w, h, c.alpha);
            else
                DrawPicture(c.sprite, x, y, w, h, c.alpha);
        } else if (c.laid) {
            DrawText(*c.laid, x, y, c.alpha);
        }
    }
    // The callback may be unset, and may also return nothing when there is nothing to mark.
    if (ring_)
        if (const auto around = ring_()) DrawFocusRing(*around);
    // The sweep comes after drawing, when this frame's entries carry the current stamp and no
    // reference into the caches is in use.
    if (frame_ % kKeepFrames == 0) ForgetUnused();
}

void DesktopRenderer::FillRoundedBand(float x0, float y0, float x1, float y1, float radius, float thickness,
                                      SDL_Color colour) {
    // The band between the rounded rectangle (x0, y0)-(x1, y1) and the same one drawn
    // `thickness` inside it, as triangles between the two outlines.
    constexpr int kArcSteps = 8;
    // Held at 0 when the band is thicker than the radius, so the inner points meet at the corner's
    // centre and do not cross over.
    const float inner = std::max(0.0f, radius - thickness);
    // The corners run top right, top left, bottom left, bottom right. This order must match the
    // angles below, where corner 0 covers the first quarter turn, counted anticlockwise.
    const float cx[] = {x1 - radius, x0 + radius, x0 + radius, x1 - radius};
    const float cy[] = {y0 + radius, y0 + radius, y1 - radius, y1 - radius};
    std::vector<SDL_Vertex> v;
    for (int corner = 0; corner < 4; ++corner)
        for (int k = 0; k <= kArcSteps; ++k) {
            const float a = (static_cast<float>(corner) + static_cast<float>(k) / kArcSteps) * std::numbers::pi_v<float> / 2;
            // The sine is negated because y grows downward.
            const float dx = std::cos(a), dy = -std::sin(a);
            v.push_back({{cx[corner] + dx * radius, cy[corner] + dy * radius}, colour, {0, 0}});
            v.push_back({{cx[corner] + dx * inner, cy[corner] + dy * inner}, colour, {0, 0}});
        }
    std::vector<int> index;
    const int n = static_cast<int>(v.size());
    for (int i = 0; i < n; i += 2) {
        // Wraps the last pair to the first to close the ring. Nine points in each of four corners
        // give 72 vertices, so i = 70 leads to j = 0; the quads between one corner's last point
        // and the next one's first form the straight sides.
        const int j = (i + 2) % n;
        index.insert(index.end(), {i, i + 1, j, j, i + 1, j + 1});
    }
    SDL_RenderGeometry(sdl_, nullptr, v.data(), n, index.data(), static_cast<int>(index.size()));
}

void DesktopRenderer::DrawFocusRing(const platform::ScreenRect& around) {
    // Dark in a thin white edge, a little outside what it marks: it reads on the sky, on the
    // glass of the boxes and on the panels' cream alike, and leaves the picture uncovered.
    const float gap = 12 * scale_, band = std::max(3.0f, 12 * scale_), edge = std::max(1.0f, 4 * scale_);
    // The gap equals the band's width unless the band is at its minimum, so the dark band ends
    // where the marked rectangle begins.
    const float x0 = DevX(around.x - around.w / 2) - gap, x1 = DevX(around.x + around.w / 2) + gap;
    const float y0 = DevY(around.y - around.h / 2) - gap, y1 = DevY(around.y + around.h / 2) + gap;
    const float side = std::min(x1 - x0, y1 - y0);
    // Limited to half the shorter side, beyond which the corner arcs would overlap: with a band of
    // 6, a side of 200 gives 46 and a side of 10 gives 5.
    const float radius = std::min(side * 0.2f + band, side / 2);
    // The white band goes first and the dark one over its middle: at a scale of 0.5 the white is
    // 10 pixels thick and the dark 6, leaving 2 white on either side.
    FillRoundedBand(x0 - edge, y0 - edge, x1 + edge, y1 + edge, radius + edge, band + 2 * edge,
                    SDL_Color{0xFF, 0xFF, 0xFF, 0xFF});
    FillRoundedBand(x0, y0, x1, y1, radius, band, SDL_Color{0x3B, 0x2A, 0x6B, 0xFF});
}

}  // namespace desktop
