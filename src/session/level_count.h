#pragma once
// The game's levels, read off the levels container of its scenes without
// starting a run.
#include <optional>
#include <vector>

namespace kb {

class Content;
class Template;

/// The level templates of the first scene (by name) with a
/// LevelsContainer, in the order `--level N` counts them (a level whose
/// template is missing is null); none when no scene has one. The templates
/// are the content's.
std::optional<std::vector<const Template*>> LevelTemplates(const Content& content);

/// How many levels LevelTemplates lists; none when no scene has a LevelsContainer.
std::optional<int> CountLevels(const Content& content);

} // namespace kb
