// How a text is set on the screen: wrapped at spaces into lines that fit its box, each line
// placed at the device's own pixels, so that every painter only draws the lines it is given.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/draw_list.hpp"

namespace platform {

class ScreenPlacement;

// The font's extent above and below its baseline, as shares of its size; both 0 where the front
// end cannot measure them.
struct FontExtent {
    double ascent = 0, descent = 0;
};

// What only a front end knows of its texts: how large it draws the screen, and how its font sets.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Device pixels per screen pixel, as the screen is drawn now.
    virtual double PixelScale() = 0;
    // How wide `text` sets in one line, in device pixels, at a size of `px` device pixels.
    virtual double Width(std::string_view text, int px) = 0;
    virtual FontExtent Extent(int px) = 0;
};

// `text` set at `px` device pixels: wrapped at spaces into lines no wider than `maxWidth` (a
// word wider than that keeps a line of its own; a run of spaces is one break), the lines
// centred on the text's centre one above the other.
LaidText LayOutText(std::string_view text, int px, double maxWidth, TextMeasure& measure);

// The draw list's texts laid out, each once per text, size and width: a text keeps its lines
// from frame to frame, until the scale it is drawn at changes. A command's lines are the
// layouts' own, valid until the next list is laid out.
class TextLayouts {
public:
    void SetMeasure(TextMeasure* measure);
    // Gives every text command that shows its lines, and every other none; with no measure,
    // none gets any.
    void LayOut(std::vector<DrawCommand>& commands, const ScreenPlacement& placement);

private:
    struct Laid {
        std::string text;
        int px = 0;
        long width = 0;
        LaidText laid;
    };
    // Twice as many as any list holds, and more: once half are taken, the texts that changed
    // (the moves' count) are let go, at the start of a list.
    static constexpr std::size_t kKept = 64;

    TextMeasure* measure_ = nullptr;
    double scale_ = 0;
    std::array<Laid, kKept> laid_;
    std::size_t count_ = 0;
};

}  // namespace platform
