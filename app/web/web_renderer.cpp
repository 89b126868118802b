// The draw list on the page's canvas: positions become stage pixels, the page paints.
#include "app/web/web_renderer.hpp"

#include <emscripten.h>

#include <vector>

#include "platform/draw/screen_placement.hpp"
#include "platform/scene/scene.hpp"

EM_JS(void, mimlet_define_name, (int id, const char* name), {
    Module["host"].defineName(id, UTF8ToString(name));
});
EM_JS(void, mimlet_frame_begin, (int width, int height), { Module["host"].frameBegin(width, height); });
// flags: 1 = the picture spans the whole stage (a backdrop, or a panel's dimming), so the page
// may carry it on to its own edges.
EM_JS(void, mimlet_draw_picture, (int id, float x, float y, float w, float h, float alpha, int flags), {
    Module["host"].picture(id, x, y, w, h, alpha, flags);
});
// A figure or a burst: where it stands (for the page's digest of what was drawn) and its motion,
// then its layers, each a picture with a transform (see platform::ScreenLayer).
EM_JS(void, mimlet_draw_look, (int id, float x, float y, float w, float h, int motion), {
    Module["host"].look(id, x, y, w, h, motion);
});
EM_JS(int, mimlet_draw_layer, (int id, float a, float b, float c, float d, float ox, float oy, float x, float y, float w, float h, float rasterW, float rasterH, float alpha), {
    return Module["host"].layer(id, a, b, c, d, ox, oy, x, y, w, h, rasterW, rasterH, alpha);
});
// A laid-out text (platform::LaidText): where it stands and how it is set, then its lines, each
// at its place from that point in device pixels.
EM_JS(void, mimlet_draw_text, (float x, float y, float alpha, int px, float outline, int fill, int stroke, int middles), {
    Module["host"].text(x, y, alpha, px, outline, fill, stroke, middles);
});
EM_JS(void, mimlet_draw_line, (const char* line, float x, float y), {
    Module["host"].line(UTF8ToString(line), x, y);
});
// The page's measures of its texts, for the engine's layout.
EM_JS(double, mimlet_pixel_scale, (), { return Module["host"].pixelScale(); });
EM_JS(double, mimlet_text_width, (const char* text, int length, int px), {
    return Module["host"].textWidth(UTF8ToString(text, length), px);
});
EM_JS(double, mimlet_font_extent, (int below), { return Module["host"].fontExtent(below); });
EM_JS(void, mimlet_frame_end, (), { Module["host"].frameEnd(); });
EM_JS(void, mimlet_prepare_picture, (int id, float x, float y, float w, float h, int flags), {
    Module["host"].prepare(id, x, y, w, h, flags);
});

namespace web {

int CanvasRenderer::Intern(const std::string& name) {
    auto it = ids_.find(name);
    if (it != ids_.end()) return it->second;
    const int id = static_cast<int>(ids_.size());
    ids_.emplace(name, id);
    mimlet_define_name(id, name.c_str());
    return id;
}

void CanvasRenderer::Draw(const platform::DrawList& list) {
    const platform::Screen& screen = engine_.screen();
    const platform::ScreenPlacement placement(engine_);
    mimlet_frame_begin(screen.width, screen.height);
    for (const platform::DrawCommand& c : list.commands) {
        const auto rect = placement.Place(c);
        if (!rect) continue;
        const auto [x, y, w, h, spans] = *rect;
        const int flags = spans ? 1 : 0;
        if (!c.layers.empty()) {
            if (c.alpha <= 0) continue;
            mimlet_draw_look(Intern(c.sprite), x, y, w, h, static_cast<int>(c.motion));
            for (const platform::DrawLayer& layer : c.layers) {
                const platform::ScreenLayer l = platform::PlaceLayer(layer, *rect);
                // A figure's body that cannot be drawn leaves its face out too.
                if (mimlet_draw_layer(Intern(layer.sprite), l.a, l.b, l.c, l.d, l.ox, l.oy, l.x, l.y, l.w, l.h,
                                      l.rasterW, l.rasterH, c.alpha) == 0 &&
                    &layer == &c.layers.front())
                    break;
            }
        } else if (!c.sprite.empty()) {
            mimlet_draw_picture(Intern(c.sprite), x, y, w, h, c.alpha, flags);
        } else if (c.laid) {
            const platform::LaidText& t = *c.laid;
            mimlet_draw_text(x, y, c.alpha, t.px, t.outline, static_cast<int>(t.fill),
                             static_cast<int>(t.stroke), t.middles ? 1 : 0);
            for (const platform::TextLine& line : t.lines) mimlet_draw_line(line.text.c_str(), line.x, line.y);
        }
    }
    mimlet_frame_end();
}

double CanvasRenderer::PixelScale() { return mimlet_pixel_scale(); }

double CanvasRenderer::Width(std::string_view text, int px) {
    return mimlet_text_width(text.data(), static_cast<int>(text.size()), px);
}

platform::FontExtent CanvasRenderer::Extent(int) { return {mimlet_font_extent(0), mimlet_font_extent(1)}; }

void CanvasRenderer::Prepare() {
    const platform::ScreenPlacement placement(engine_);
    std::vector<platform::DrawCommand> commands;
    for (const platform::GameObject* o : engine_.scene().Objects()) {
        const platform::GameObject* parent = o->parent();
        const bool besideShown =
            o->activeInHierarchy() || (parent != nullptr && parent->activeInHierarchy());
        for (const auto& component : o->components()) {
            const auto* drawable =
                platform::ComponentCast<const platform::Drawable>(component.get());
            if (drawable == nullptr) continue;
            commands.clear();
            drawable->AppendDrawCommands(commands);
            for (const platform::DrawCommand& c : commands) {
                if (c.sprite.empty() || !c.layers.empty()) continue;
                if (c.space == platform::DrawSpace::World && !besideShown) continue;
                const auto rect = placement.Place(c);
                if (!rect) continue;
                mimlet_prepare_picture(Intern(c.sprite), rect->x, rect->y, rect->w, rect->h,
                                       rect->spansScreen ? 1 : 0);
            }
        }
    }
}

}  // namespace web
