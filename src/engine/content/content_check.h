#pragma once
// The logic of `kickback check [DIR]` and `kickback dump SCENE`.
#include <filesystem>
#include <ostream>
#include <string_view>

namespace kb {

/// Reads the settings, every clip, controller, template and scene of `dir` and prints
/// each fault as `file:line:column: message`, then a summary line.
/// Returns 0 when there is no fault, 1 otherwise.
int CheckContent(const std::filesystem::path& dir, std::ostream& out);

/// Prints a scene as loaded (nested templates expanded, references
/// resolved) as a scene file with every field, defaults included, to `out`.
/// Returns 0, or 1 with the faults printed to `errors` when the scene is
/// unknown or does not load.
int DumpScene(const std::filesystem::path& contentDir, std::string_view scene, std::ostream& out,
              std::ostream& errors);

} // namespace kb
