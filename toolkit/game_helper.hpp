// Screen helpers: the screen's edges in world space, screen ratio and sprite sizes, child objects,
// rounding and colours.
#pragma once

#include <string_view>
#include <vector>

#include "platform/draw/color.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/ui.hpp"

namespace toolkit {

class GameHelper {
public:
    // Computed once per run, at the first use, from the main camera and the screen size then,
    // and never updated: the left edge 90 pixels above the bottom, and the top-right corner.
    static platform::Vector3 bottomLeft();
    static platform::Vector3 topRight();

    // The main camera's aspect (width ÷ height) over 9 ÷ 16: 1 on a 9:16 portrait screen.
    // NullReferenceError without a main camera.
    static float GetRatio();

    // Destroys every child of `t`. They count as absent at once and go at the end of the frame.
    static void DeleteAllChilds(platform::GameObject& t);
    // Switches every child of `t` off.
    static void HideAllChilds(platform::GameObject& t);
    // Destroys the first child of `t` as many times as `t` had children. The engine layer has no
    // destruction that frees an object inside the call, so here too the children count as absent
    // at once (they are no longer found, and references to them test false) and their
    // destruction steps run at the end of the frame.
    static void DeleteDestroyImmediateAllChilds(platform::GameObject& t);

    // value rounded to `digits` decimals in single precision: 10^digits × value rounded to the
    // nearest integer, halves to the even one, then divided by 10^digits. Negative digits round
    // to tens, hundreds and so on.
    static float Round(float value, int digits);

    // Every live object of the scene, active or not, but not those kept across scene changes:
    // each root object in the scene's order followed depth-first by its descendants.
    static std::vector<platform::GameObject*> GetAllObjectsInScene();

    // Resize an image to keep its sprite's proportions: the width becomes `maxWidth` (or the
    // height `maxHeight`) and the other side follows. An image with no sprite (an empty sprite
    // name) is left as it is. Sizes are in single precision; a sprite of zero size gives what
    // the division gives.
    static void SetSizeFollowWidth(platform::Image& img, int maxWidth);
    static void SetSizeFollowHeight(platform::Image& img, int maxHeight);

    // The same scale on every axis: k ÷ w, where k = ((o + o) ÷ H × W) ÷ o in double precision
    // (which is 2 × W ÷ H: the orthographic size o cancels out), H and W the screen's pixel size
    // and w the width of the renderer's bounds in world units (its sprite's width times the
    // object's world scale). NullReferenceError without a main camera.
    static platform::Vector3 GetSizeScaleOfSprite(const platform::SpriteRenderer& sprite);

    // The colour of HTML colour notation (platform::TryParseHtmlString); text that the parser
    // refuses gives four zero components.
    static platform::Color GetColorFromString(std::string_view hex);

private:
    static void FindAllChild(platform::GameObject& t, std::vector<platform::GameObject*>& list);
};

}  // namespace toolkit
