#pragma once
// "a Camera", "an Animator": messages name types and objects after an
// article that must fit the name.
#include <string>
#include <string_view>

namespace kb {

/// `word` after "a" or "an", as it is spoken: "an Animator", "an Effect",
/// "a UIManager" (a capital U before another capital is spelt out).
std::string WithArticle(std::string_view word);

} // namespace kb
