// Executes the engine's draw list on the page's 2D canvas, in stage pixels.
#pragma once

#include <string>
#include <map>

#include "platform/draw/draw_list.hpp"
#include "platform/draw/text_layout.hpp"
#include "platform/core/engine.hpp"

namespace web {

// The stage is the engine's screen (1080×1920 pixels of the portrait design); the page scales it
// to fit. This side turns world and canvas positions into stage pixels with the origin at the
// top-left, as the canvas counts them, and hands each picture or text to the page's painter.
// Names cross once: each picture and animation name gets a number the first time it is drawn.
// The page measures the texts for the engine's layout in the font it draws them in, at the
// pixels of its canvas.
class CanvasRenderer : public platform::Renderer, public platform::TextMeasure {
public:
    explicit CanvasRenderer(platform::Engine& engine) : engine_(engine) {}
    void Draw(const platform::DrawList& list) override;
    double PixelScale() override;
    double Width(std::string_view text, int px) override;
    platform::FontExtent Extent(int px) override;
    // Hands the page every picture the scene holds where it would show now, shown or not, for
    // the page to rasterise ahead of need: the panels and everything on them, and the world's
    // pictures beside what shows (a box's highlight). A hidden world object on its own (the
    // hint's ring before it is first placed) may stand anywhere at any size, and is left out;
    // figures, bursts and texts are left out too.
    void Prepare();

private:
    int Intern(const std::string& name);

    platform::Engine& engine_;
    std::map<std::string, int, std::less<>> ids_;
};

}  // namespace web
