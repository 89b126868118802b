// A piece on the board.
#include "game/presentation/mimlet.hpp"

#include <string>

#include "platform/errors.hpp"

namespace game {

void Mimlet::SetUp(int id_, bool /*isStand*/) {
    if (id_ < 0 || id_ >= static_cast<int>(skinList.size()))
        throw platform::ArgumentOutOfRangeError("Colour id " + std::to_string(id_) +
                                                " has no skin (0 to 9)");
    id = id_;
    _animation->SetSkin(std::string(skinList[static_cast<std::size_t>(id_)]));
}

void Mimlet::PlayAnimation(const char* name, bool loop) { _animation->SetAnimation(0, name, loop); }

}  // namespace game
