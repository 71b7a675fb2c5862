#include "player/player.h"

namespace kb {

void Player::OnCreate() { instance_ = this; }

} // namespace kb
