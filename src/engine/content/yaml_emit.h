#pragma once
// YAML text of a YamlNode tree, the writers' last step.
#include "engine/content/yaml_node.h"

#include <string>

namespace kb {

/// Block style except where a node asks for flow; quoted scalars in double
/// quotes; ends with a newline.
std::string EmitYaml(const YamlNode& root);

} // namespace kb
