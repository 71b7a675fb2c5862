/*
 * Feeds a script's events to the pointer and keyboard as their frames come up, keeping its place
 * between calls. Play returns false once a quit or a failed tap is reached; a failed tap also sets
 * the failure flag.
 */
#include "engine/input/script_player.h"

#include "engine/core/log.h"

namespace kb {

bool ScriptPlayer::Play(int64_t frame, Pointer& pointer, Keyboard& keyboard) {
    // The pending release goes first, so a new press scripted for this frame starts from a
    // released pointer.
    if (releaseAt_ && *releaseAt_ <= frame) {
        pointer.Apply({PointerEvent::Kind::Up, pointer.Position()});
        releaseAt_.reset();
    }
    const auto& events = script_.Events();
    bool keepGoing = true;
    // Using <= also plays events whose frame was passed over, so none are lost.
    while (next_ < events.size() && events[next_].frame <= frame) {
        const ScriptEvent& e = events[next_++];
        switch (e.kind) {
        case ScriptEvent::Kind::Down: pointer.Apply({PointerEvent::Kind::Down, e.position}); break;
        case ScriptEvent::Kind::Move: pointer.Apply({PointerEvent::Kind::Move, e.position}); break;
        case ScriptEvent::Kind::Up: pointer.Apply({PointerEvent::Kind::Up, pointer.Position()}); break;
        case ScriptEvent::Kind::Tap:
            if (std::optional<Vec2> at = finder_ ? finder_(e.target) : std::nullopt) {
                pointer.Apply({PointerEvent::Kind::Down, *at});
                // Releasing a frame later lets the game see the pointer held for one frame.
                releaseAt_ = frame + 1;
            } else {
                // A hidden element is as untappable as a missing one: a script
                // out of step with the screens must not play on as another game.
                Log::Error("{}:{}: no UI element named \"{}\" is shown to tap", script_.Source(), e.line, InputScript::Shown(e.target));
                failed_ = true;
                // The loop goes on, so the remaining events due this frame are still applied.
                keepGoing = false;
            }
            break;
        case ScriptEvent::Kind::Key: keyboard.Press(e.key); break;
        case ScriptEvent::Kind::Quit: keepGoing = false; break;
        }
    }
    return keepGoing;
}

} // namespace kb
