#pragma once
// Plays an input script into the pointer, frame by frame, so a scripted run
// is the same with and without a window.
#include "engine/input/input_script.h"
#include "engine/input/keyboard.h"
#include "engine/input/pointer.h"

#include <functional>
#include <optional>

namespace kb {

class ScriptPlayer {
public:
    /// Finds the screen centre of a shown UI element by name, if there is one.
    using TargetFinder = std::function<std::optional<Vec2>(std::string_view name)>;

    ScriptPlayer(InputScript script, TargetFinder finder) : script_(std::move(script)), finder_(std::move(finder)) {}

    /// Applies this frame's events. Returns false once a quit event has run,
    /// or a tap found no shown element of its name (Failed).
    bool Play(int64_t frame, Pointer& pointer, Keyboard& keyboard);
    /// A line could not be played: the run ends with an error.
    bool Failed() const { return failed_; }

private:
    InputScript script_;
    TargetFinder finder_;
    size_t next_ = 0;
    std::optional<int64_t> releaseAt_;
    bool failed_ = false;
};

} // namespace kb
