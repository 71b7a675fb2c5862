#include "engine/util/indefinite_article.h"

#include <cctype>

namespace kb {

std::string WithArticle(std::string_view word) {
    bool vowel = !word.empty() && std::string_view("aeiouAEIOU").find(word[0]) != std::string_view::npos;
    // "UI", "USB": letters spelt out, "you-eye"; "Unit", "User": a "you" sound too.
    if (vowel && (word[0] == 'U' || word[0] == 'u') && word.size() > 1 &&
        (std::isupper(static_cast<unsigned char>(word[1])) || word.substr(1, 2) == "ni" || word.substr(1, 2) == "se" ||
         word.substr(1, 2) == "ti"))
        vowel = false;
    return std::string(vowel ? "an " : "a ") + std::string(word);
}

} // namespace kb
