// Executes the engine's draw list in an SDL window, with the SVG art rasterised at its drawn size.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/desktop/svg_raster.hpp"
#include "platform/draw/draw_list.hpp"
#include "platform/draw/screen_placement.hpp"
#include "platform/draw/text_layout.hpp"
#include "platform/core/engine.hpp"

namespace desktop {

// The stage is the engine's 1080×1920 portrait design, scaled to fit the window's pixels and
// centred; backdrops are carried on to the window's edges so that no bars show. Every picture
// is rasterised from its SVG by librsvg at the pixel size it takes, and kept while it is in use:
// the same sizes, fits and layers as the browser's painter (app/web/site/painter.js), so that both
// show the same frame. It measures the texts for the engine's layout with the same font it
// draws them in.
class DesktopRenderer : public platform::Renderer, public platform::TextMeasure {
public:
    DesktopRenderer(SDL_Renderer* sdl, platform::Engine& engine, std::filesystem::path artFolder,
                    const std::string& fontFile);
    DesktopRenderer(const DesktopRenderer&) = delete;
    DesktopRenderer& operator=(const DesktopRenderer&) = delete;
    ~DesktopRenderer() override;

    void Draw(const platform::DrawList& list) override;

    double PixelScale() override;
    double Width(std::string_view text, int px) override;
    platform::FontExtent Extent(int px) override;

    // Asked once a frame, after the engine's pictures are drawn: the rectangle (screen pixels,
    // origin top-left, as placed for painting) that the keyboard's focus ring goes around, or
    // nothing. The ring is the front end's own drawing, over everything, in no draw list.
    void SetFocusRing(std::function<std::optional<platform::ScreenRect>()> ring) { ring_ = std::move(ring); }

    // A point in the window's output pixels (top-left origin) as stage pixels with the engine's
    // origin at the bottom-left, or nothing when it is outside the stage.
    std::optional<platform::Vector2> StagePoint(float x, float y) const;
    // The other way: a stage point (origin bottom-left) in the window's output pixels. Valid
    // once a frame has been drawn.
    platform::Vector2 OutputPoint(platform::Vector2 stage) const;

private:
    struct Picture {
        SDL_Texture* texture = nullptr;  // nullptr: the art is missing or did not load
        int w = 0, h = 0;
        SDL_Color top{}, bottom{};  // the middle pixel of the first and last rows
        long used = 0;
    };
    // A line of text in its letters and in their outline, each a texture of its own.
    struct TextLine {
        SDL_Texture* outline = nullptr;
        SDL_Texture* fill = nullptr;
        int ow = 0, oh = 0, fw = 0, fh = 0;
        long used = 0;
    };

    void Layout();
    const Picture& Rasterise(const std::string& name, int w, int h, RasterFit fit = RasterFit::Centred);
    const SvgPicture* Svg(const std::string& name);
    TTF_Font* Font(int px);
    const TextLine& Line(const std::string& text, const platform::LaidText& laid, int outline);
    void ForgetUnused();

    void DrawPicture(const std::string& name, float x, float y, float w, float h, float alpha);
    void DrawBackdrop(const std::string& name, float x, float y, float w, float h, float alpha);
    // False when the picture cannot be drawn.
    bool DrawLayer(const std::string& name, const platform::ScreenLayer& layer, float alpha);
    void DrawText(const platform::LaidText& text, float x, float y, float alpha);
    void DrawFocusRing(const platform::ScreenRect& around);
    void FillRoundedBand(float x0, float y0, float x1, float y1, float radius, float thickness, SDL_Color colour);

    float DevX(float x) const { return left_ + x * scale_; }
    float DevY(float y) const { return top_ + y * scale_; }

    SDL_Renderer* sdl_;
    platform::Engine& engine_;
    std::filesystem::path art_;
    std::string fontFile_;
    int outW_ = 0, outH_ = 0;
    double pixelScale_ = 1;
    float scale_ = 1, left_ = 0, top_ = 0;
    long frame_ = 0;
    std::unordered_map<std::string, std::unique_ptr<SvgPicture>> svgs_;  // nullptr: missing or broken
    std::unordered_map<std::string, Picture> pictures_;
    std::unordered_map<std::string, TextLine> lines_;
    std::map<int, TTF_Font*> fonts_;
    bool fontFailed_ = false;
    std::function<std::optional<platform::ScreenRect>()> ring_;
};

}  // namespace desktop
