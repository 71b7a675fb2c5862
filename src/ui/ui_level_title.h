#pragma once
// The level title: the prefix word, a space and the 1-based level number
// ("LEVEL 1"), set each time it is shown from the level number of that moment.
#include "ui/ui_element.h"

#include <string>

namespace kb {

class Text;

class UILevelTitle final : public UIElement {
public:
    static constexpr const char* kTypeName = "UILevelTitle";

    Ref<Text> titleText; ///< scene: shows the title
    std::string prefix;  ///< scene: the word before the number; no braces

    static void Declare(Declaration<UILevelTitle>& d);

    /// "{prefix} {levelNum + 1}".
    static std::string Title(const std::string& prefix, int levelNum);

    void Show() override;
};

} // namespace kb
