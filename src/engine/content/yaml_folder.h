#pragma once
// The .yaml files of one content folder (scenes/, templates/, clips/,
// controllers/), in name order. Nothing in the folder is passed over in
// silence: a link to nothing or a link loop, a folder named like a file
// (x.yaml), something other than a file, a file that is not .yaml, and a
// folder that cannot be read are each a fault of their own. Never throws.
#include "engine/content/diagnostics.h"

#include <filesystem>
#include <vector>

namespace kb {

enum class FolderPresence { Required, Optional };

/// The folder's readable .yaml files; faults for everything else in it, and
/// for the folder itself when it is required and missing or not a folder.
std::vector<std::filesystem::path> YamlFilesIn(const std::filesystem::path& dir, FolderPresence presence,
                                               Diagnostics& faults);

} // namespace kb
