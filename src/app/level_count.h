#pragma once
// How many levels the game's content holds, read off the levels container
// of its scenes without starting a run.
#include <optional>

namespace kb {

class Content;

/// The level count of the first scene (by name) with a LevelsContainer;
/// none when no scene has one.
std::optional<int> CountLevels(const Content& content);

} // namespace kb
