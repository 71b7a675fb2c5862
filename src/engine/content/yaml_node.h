#pragma once
// A small YAML document tree that remembers where each node came from.
//
// Content files are parsed with yaml-cpp's event parser into this tree
// rather than into YAML::Node: every node keeps its 1-based line and column
// for error messages, map entries keep their order, duplicate keys are
// faults, and aliases are refused (they would let a small file expand into
// a huge one; templates are the way to share objects). The same tree is
// what the writers build before it is emitted as text.
#include "engine/content/diagnostics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class YamlNode {
public:
    enum class Kind : uint8_t { Null, Scalar, Sequence, Map };

    /// Deepest nesting a content file may have; deeper input is a fault.
    static constexpr int kMaxDepth = 128;

    YamlNode() = default;
    static YamlNode MakeScalar(std::string text, bool quoted = false);
    static YamlNode MakeSequence(bool flow = false);
    static YamlNode MakeMap(bool flow = false);

    /// Parses one document; an empty text gives a null node. Faults go to
    /// `out`. A syntax fault (yaml-cpp stops at the first) gives nullopt;
    /// a duplicate key still gives the tree, so later checks can report
    /// the file's other faults too.
    static std::optional<YamlNode> Parse(std::string_view text, const std::string& file, Diagnostics& out);

    Kind GetKind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsScalar() const { return kind_ == Kind::Scalar; }
    bool IsSequence() const { return kind_ == Kind::Sequence; }
    bool IsMap() const { return kind_ == Kind::Map; }
    /// "nothing", "text", "a list" or "a map", for error messages.
    std::string_view KindName() const;

    /// The text of a scalar.
    const std::string& Text() const { return text_; }
    /// Written in quotes (or as a block or with a tag) rather than plain.
    bool Quoted() const { return quoted_; }
    /// For a null map value: the rest of its line when it starts with `#`,
    /// which YAML read as a comment (`lamp: #bulb` meant "#bulb").
    std::string_view CommentedOut() const { return IsNull() ? std::string_view(text_) : std::string_view{}; }
    /// Written in flow style (`[a, b]`, `{a: b}`); a hint for the writer.
    bool Flow() const { return flow_; }
    void SetFlow(bool flow) { flow_ = flow; }

    int Line() const { return line_; }
    int Column() const { return column_; }
    void SetPosition(int line, int column) { line_ = line, column_ = column; }

    /// Sequence items.
    size_t Size() const { return IsMap() ? children_.size() / 2 : children_.size(); }
    const YamlNode& operator[](size_t i) const { return children_[i]; }
    YamlNode& Add(YamlNode item);

    /// Map entries, in file order.
    const YamlNode& KeyAt(size_t i) const { return children_[2 * i]; }
    const YamlNode& ValueAt(size_t i) const { return children_[2 * i + 1]; }
    /// The value of the first entry with this key, or null.
    const YamlNode* Find(std::string_view key) const;
    YamlNode& Set(std::string key, YamlNode value);

    /// Same kind, text and children; positions and style do not count.
    bool SameValue(const YamlNode& other) const;

private:
    friend class YamlTreeBuilder;

    Kind kind_ = Kind::Null;
    bool quoted_ = false;
    bool flow_ = false;
    int line_ = 0, column_ = 0;
    int offset_ = 0; ///< byte offset in the parsed text
    std::string text_;
    std::vector<YamlNode> children_; ///< a map's keys and values alternate
};

} // namespace kb
