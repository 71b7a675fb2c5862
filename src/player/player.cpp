/*
 * Fills, at creation, the slot that Player::Instance() reads.
 */
#include "player/player.h"

namespace kb {

void Player::OnCreate() { SceneInstance<Player>::Set(*this); }

} // namespace kb
