#include "engine/platform/session_id.h"

#include <fmt/format.h>

#include <random>

namespace kb {

std::string NewSessionId() {
    // Not the game's seeded generator: a session id must differ between
    // runs even when the game's random numbers repeat.
    std::random_device device;
    std::uniform_int_distribution<uint32_t> word;
    return fmt::format("{:08x}{:08x}{:08x}{:08x}", word(device), word(device), word(device), word(device));
}

} // namespace kb
