/*
 * Walks a YamlNode tree depth first and feeds it to yaml-cpp's emitter, then returns the text with
 * a closing newline.
 */
#include "engine/content/yaml_emit.h"

#include <yaml-cpp/emitter.h>
#include <yaml-cpp/emittermanip.h>
#include <yaml-cpp/null.h>

namespace kb {
namespace {

void Emit(YAML::Emitter& e, const YamlNode& n) {
    switch (n.GetKind()) {
    case YamlNode::Kind::Null: e << YAML::Null; return;
    case YamlNode::Kind::Scalar:
        // Manipulators such as DoubleQuoted and Flow hold only for the next item, so they must
        // come right before it and need no reset.
        if (n.Quoted()) e << YAML::DoubleQuoted;
        e << n.Text();
        return;
    case YamlNode::Kind::Sequence:
        if (n.Flow()) e << YAML::Flow;
        e << YAML::BeginSeq;
        for (size_t i = 0; i < n.Size(); ++i) Emit(e, n[i]);
        e << YAML::EndSeq;
        return;
    case YamlNode::Kind::Map:
        if (n.Flow()) e << YAML::Flow;
        e << YAML::BeginMap;
        for (size_t i = 0; i < n.Size(); ++i) {
            // Keys and values lie in pairs, and the emitter must be told which of the two comes
            // next.
            e << YAML::Key;
            Emit(e, n.KeyAt(i));
            e << YAML::Value;
            Emit(e, n.ValueAt(i));
        }
        e << YAML::EndMap;
        return;
    }
}

} // namespace

std::string EmitYaml(const YamlNode& root) {
    YAML::Emitter e;
    Emit(e, root);
    std::string text = e.c_str();
    if (text.empty() || text.back() != '\n') text += '\n';
    return text;
}

} // namespace kb
