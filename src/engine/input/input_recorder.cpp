/*
 * Turns each frame's pointer events and key presses into text lines that InputScript can parse.
 * Open has to succeed first; until then Frame writes nothing and Finish reports success, so
 * callers need not check whether recording is on. Finish adds the quit line and closes the file.
 */
#include "engine/input/input_recorder.h"

#include "engine/core/log.h"

#include <fmt/format.h>

namespace kb {

bool InputRecorder::Open(const std::string& path) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        Log::Error("--record {}: cannot write the file", path);
        return false;
    }
    path_ = path;
    out_ << "# Input recorded by kickback --record; play it back with --input.\n";
    return true;
}

void InputRecorder::Frame(int64_t frame, const std::vector<PointerEvent>& pointer, const Keyboard& keys) {
    if (!out_.is_open()) return;
    for (const PointerEvent& e : pointer) {
        // Positions print in the shortest form that reads back to the same float.
        switch (e.kind) {
        case PointerEvent::Kind::Down: out_ << fmt::format("{} down {} {}\n", frame, e.position.x, e.position.y); break;
        case PointerEvent::Kind::Move: out_ << fmt::format("{} move {} {}\n", frame, e.position.x, e.position.y); break;
        case PointerEvent::Kind::Up:
            // A script's release happens where the pointer is: move it there first.
            if (e.position != position_) out_ << fmt::format("{} move {} {}\n", frame, e.position.x, e.position.y);
            out_ << frame << " up\n";
            break;
        }
        // Tracks where a replayed pointer would be. A press and release both at (5, 5) need no
        // extra move line, while a release at (8, 5) gets one.
        position_ = e.position;
    }
    for (Key key : {Key::Escape, Key::Submit})
        if (keys.WasPressed(key)) out_ << frame << " key " << KeyName(key) << "\n";
}

bool InputRecorder::Finish(int64_t lastFrame) {
    if (!out_.is_open()) return true;
    out_ << lastFrame << " quit\n";
    // Closing flushes buffered text, so a full disk may show up only here; the stream is tested
    // afterwards for that reason.
    out_.close();
    if (out_) return true;
    Log::Error("--record {}: the file could not be written in full", path_);
    return false;
}

} // namespace kb
