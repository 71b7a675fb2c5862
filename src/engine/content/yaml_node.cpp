/*
 * Parses YAML text into a tree of YamlNode values and offers the calls to build, search and
 * compare such trees. Parse runs yaml-cpp's parser, whose events drive YamlTreeBuilder: each event
 * places a node under the innermost open collection, and start and end events push and pop the
 * stack. Faults come in two sorts: those the builder records let parsing go on, while those thrown
 * from an event end it. Map children lie flat, key then value, and much of the code relies on that
 * order.
 */
#include "engine/content/yaml_node.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <algorithm>
#include <sstream>

namespace kb {

YamlNode YamlNode::MakeScalar(std::string text, bool quoted) {
    YamlNode n;
    n.kind_ = Kind::Scalar;
    n.text_ = std::move(text);
    n.quoted_ = quoted;
    return n;
}

YamlNode YamlNode::MakeSequence(bool flow) {
    YamlNode n;
    n.kind_ = Kind::Sequence;
    n.flow_ = flow;
    return n;
}

YamlNode YamlNode::MakeMap(bool flow) {
    YamlNode n;
    n.kind_ = Kind::Map;
    n.flow_ = flow;
    return n;
}

std::string_view YamlNode::KindName() const {
    switch (kind_) {
    case Kind::Null: return "nothing";
    case Kind::Scalar: return "text";
    case Kind::Sequence: return "a list";
    case Kind::Map: return "a map";
    }
    return "nothing";
}

YamlNode& YamlNode::Add(YamlNode item) { return children_.emplace_back(std::move(item)); }

const YamlNode* YamlNode::Find(std::string_view key) const {
    if (!IsMap()) return nullptr;
    // The map {a: 1, b: 2} is stored as a, 1, b, 2, so keys have even indices and each value
    // follows its key.
    for (size_t i = 0; i + 1 < children_.size(); i += 2)
        if (children_[i].text_ == key) return &children_[i + 1];
    return nullptr;
}

// Appends the pair without searching for the key. The returned reference holds only until the next
// child is added, as the vector may then move.
YamlNode& YamlNode::Set(std::string key, YamlNode value) {
    children_.push_back(MakeScalar(std::move(key)));
    return children_.emplace_back(std::move(value));
}

// Compares kind, text and children in order. Quoting, flow style and position do not count, so 1
// and "1" are the same, but {a: 1, b: 2} and {b: 2, a: 1} differ.
bool YamlNode::SameValue(const YamlNode& other) const {
    if (kind_ != other.kind_ || children_.size() != other.children_.size()) return false;
    if (kind_ == Kind::Scalar && text_ != other.text_) return false;
    for (size_t i = 0; i < children_.size(); ++i)
        if (!children_[i].SameValue(other.children_[i])) return false;
    return true;
}

namespace {

// Thrown from inside a parser event to leave yaml-cpp at once; Parse catches it and turns the mark
// into a fault's position.
struct TooDeep {
    YAML::Mark mark;
};

struct AliasFound {
    YAML::Mark mark;
};

} // namespace

// Builds the tree from yaml-cpp's events. The stack holds the open
// collections; a child is only ever added to the innermost one, so the
// pointers on the stack stay valid.
class YamlTreeBuilder final : public YAML::EventHandler {
public:
    // Keeps a view, so the text must outlive the builder; the position repairs below look back
    // into it.
    explicit YamlTreeBuilder(std::string_view text) : text_(text) {}

    YamlNode root;
    bool haveRoot = false;
    struct Fault {
        int line, column;
        std::string message;
    };
    std::vector<Fault> faults;

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}

    void OnNull(const YAML::Mark& mark, YAML::anchor_t) override {
        YamlNode& n = Place(YamlNode(), mark);
        // Must come after Place, because the repair finds the key by counting back from the node
        // just added.
        FixImplicitNull(n, mark);
    }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t) override { throw AliasFound{mark}; }
    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t, const std::string& value) override {
        // yaml-cpp gives plain scalars the tag "?" and quoted ones "!". An explicit tag also
        // differs from "?" and so counts as quoted.
        Place(YamlNode::MakeScalar(value, tag != "?"), mark);
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value style) override {
        Open(YamlNode::MakeSequence(style == YAML::EmitterStyle::Flow), mark);
    }
    void OnSequenceEnd() override { stack_.pop_back(); }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value style) override {
        Open(YamlNode::MakeMap(style == YAML::EmitterStyle::Flow), mark);
    }
    void OnMapEnd() override {
        // The check needs all the keys, so it runs at the map's end, before the map leaves the
        // stack.
        CheckDuplicateKeys(*stack_.back());
        stack_.pop_back();
    }

private:
    YamlNode& Place(YamlNode node, const YAML::Mark& mark) {
        // yaml-cpp counts lines and columns from 0, faults from 1. `offset_` stays as given, since
        // it indexes the text.
        node.line_ = mark.line + 1;
        node.column_ = mark.column + 1;
        node.offset_ = mark.pos;
        if (stack_.empty()) {
            root = std::move(node);
            haveRoot = true;
            return root;
        }
        YamlNode& parent = *stack_.back();
        // An even number of children means all pairs are complete, so the next node is a key:
        // after a, 1 the count is 2 and b is a key.
        const bool isKey = parent.IsMap() && parent.children_.size() % 2 == 0;
        YamlNode& placed = parent.children_.emplace_back(std::move(node));
        // The bad key stays in the tree; dropping it would turn its value into a key and shift the
        // pairs after it.
        if (isKey && !placed.IsScalar()) faults.push_back({placed.line_, placed.column_, "a map key must be plain text"});
        return placed;
    }

    void Open(YamlNode node, const YAML::Mark& mark) {
        // Tested before the push, so kMaxDepth collections may be open at once and one more is
        // refused. This also bounds the recursion of functions that walk a parsed tree.
        if (static_cast<int>(stack_.size()) >= YamlNode::kMaxDepth) throw TooDeep{mark};
        stack_.push_back(&Place(std::move(node), mark));
    }

    // An empty value (`key:` or `- `) is reported by yaml-cpp at the next
    // token, often on a later line: point it at its key or dash instead.
    void FixImplicitNull(YamlNode& n, const YAML::Mark& mark) {
        if (stack_.empty()) return;
        const size_t pos = static_cast<size_t>(std::max(mark.pos, 0));
        if (pos < text_.size() && (text_[pos] == '~' || text_[pos] == 'n' || text_[pos] == 'N')) return;
        YamlNode& parent = *stack_.back();
        // The null is already among the children, so an even count means it is a value, and its
        // key is the one before it: with a, 1, b, null the count is 4 and the key has index 2.
        if (parent.IsMap() && parent.children_.size() % 2 == 0) {
            const YamlNode& key = parent.children_[parent.children_.size() - 2];
            n.line_ = key.line_;
            n.column_ = key.column_;
            // The node stays a null; the kept comment is what lets a reader notice an unquoted
            // "#id".
            n.text_ = CommentAfterKey(key);
        } else if (parent.IsSequence()) {
            int line = n.line_;
            size_t j = std::min(pos, text_.size());
            while (j > 0 && (text_[j - 1] == ' ' || text_[j - 1] == '\t' || text_[j - 1] == '\n' || text_[j - 1] == '\r')) {
                if (text_[j - 1] == '\n') --line;
                --j;
            }
            // If something other than a dash comes first, such as a comment, the position from
            // yaml-cpp is kept.
            if (j == 0 || text_[j - 1] != '-') return;
            size_t lineStart = text_.rfind('\n', j - 1);
            lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
            n.line_ = line;
            // `j` is one past the dash, so the difference is already a column counted from 1.
            n.column_ = static_cast<int>(j - lineStart);
        }
    }

    // The text after `key:` on the key's own line when it is a comment.
    std::string CommentAfterKey(const YamlNode& key) const {
        const size_t at = std::min(static_cast<size_t>(std::max(key.offset_, 0)), text_.size());
        size_t end = text_.find('\n', at);
        std::string_view line = text_.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // The search starts after the key's length, so a colon within a plain key like `a:b` is
        // not taken for the separator. In `target: #door` the colon is at 6 and the hash at 8, and
        // "#door" is returned.
        size_t colon = line.find(':', std::min(key.text_.size(), line.size()));
        if (colon == std::string_view::npos) return {};
        size_t hash = line.find_first_not_of(" \t", colon + 1);
        if (hash == std::string_view::npos || line[hash] != '#') return {};
        std::string_view rest = line.substr(hash);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
        return std::string(rest);
    }

    // Sorting pointers by text brings equal keys together. The stable sort keeps them in file
    // order, so the fault points at the later one, and a key given three times gives two faults.
    // Quoting is ignored: a and "a" clash.
    void CheckDuplicateKeys(const YamlNode& map) {
        std::vector<const YamlNode*> keys;
        for (size_t i = 0; i < map.children_.size(); i += 2)
            if (map.children_[i].IsScalar()) keys.push_back(&map.children_[i]);
        std::stable_sort(keys.begin(), keys.end(), [](const YamlNode* a, const YamlNode* b) { return a->text_ < b->text_; });
        for (size_t i = 1; i < keys.size(); ++i)
            if (keys[i]->text_ == keys[i - 1]->text_)
                faults.push_back({keys[i]->line_, keys[i]->column_, "duplicate key \"" + keys[i]->text_ + "\""});
    }

    std::string_view text_;
    std::vector<YamlNode*> stack_;
};

// Text without a document gives a null node. Faults the builder recorded are reported but the tree
// is still returned, so a result alone does not mean the text had no faults. Nullopt follows a
// syntax error, an alias, too deep nesting or a second document.
std::optional<YamlNode> YamlNode::Parse(std::string_view text, const std::string& file, Diagnostics& out) {
    std::istringstream in{std::string(text)};
    YamlTreeBuilder builder(text);
    auto fault = [&](const YAML::Mark& mark, const std::string& message) {
        out.Error(file, mark.line + 1, mark.column + 1, message);
        return std::nullopt;
    };
    try {
        YAML::Parser parser(in);
        if (!parser.HandleNextDocument(builder)) return YamlNode();
        // A second document would be ignored silently: make it a fault.
        struct Ignore final : YAML::EventHandler {
            YAML::Mark start;
            bool seen = false;
            void OnDocumentStart(const YAML::Mark& m) override {
                // Keeps the start of the first extra document, which is where the fault points.
                if (!seen) start = m;
                seen = true;
            }
            void OnDocumentEnd() override {}
            void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
            void OnAlias(const YAML::Mark&, YAML::anchor_t) override {}
            void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t, const std::string&) override {}
            void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
            void OnSequenceEnd() override {}
            void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
            void OnMapEnd() override {}
        } rest;
        if (parser.HandleNextDocument(rest)) return fault(rest.start, "a content file holds one YAML document; remove the second");
    } catch (const TooDeep& e) {
        return fault(e.mark, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    } catch (const AliasFound& e) {
        // The order of the handlers matters: YAML::Exception derives from std::exception, so the
        // general handler must come last or syntax errors would lose their line and column.
        return fault(e.mark, "aliases (*name) are not supported; use a template to share objects");
    } catch (const YAML::Exception& e) {
        return fault(e.mark, "YAML syntax error: " + e.msg);
    } catch (const std::exception& e) {
        out.Error(file, std::string("cannot read the file: ") + e.what());
        return std::nullopt;
    }
    // These come in the order found; a duplicate key is found when its map closes, so it may
    // follow faults from further down.
    for (auto& f : builder.faults) out.Error(file, f.line, f.column, f.message);
    return builder.haveRoot ? std::move(builder.root) : YamlNode();
}

} // namespace kb
