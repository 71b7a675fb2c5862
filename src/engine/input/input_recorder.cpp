/*
 * Turns each frame's pointer events and key presses into lines of script text, written to a file
 * or to stdout. Open must succeed first: until then out_ is null, Frame writes nothing and Finish
 * reports success. Write errors are not checked line by line but gathered by Finish.
 */
#include "engine/input/input_recorder.h"

#include "engine/core/log.h"

#include <fmt/format.h>

#include <utility>

namespace kb {

bool InputRecorder::Open(const std::string& path) {
    std::string error;
    if (path != "-" && !file_.Open(path, &error)) {
        Log::Error("--record {}: cannot write the file: {}", path, error);
        return false;
    }
    out_ = path == "-" ? stdout : file_.Stream();
    path_ = path;
    Put("# Input recorded by kickback --record; play it back with --input.\n");
    return true;
}

// A short write sets the stream's error flag, which Finish finds.
void InputRecorder::Put(const std::string& text) { std::fwrite(text.data(), 1, text.size(), out_); }

void InputRecorder::Frame(int64_t frame, const std::vector<PointerEvent>& pointer, const Keyboard& keys) {
    if (!out_) return;
    for (const PointerEvent& e : pointer) {
        // Positions print in the shortest form that reads back to the same float.
        switch (e.kind) {
        case PointerEvent::Kind::Down: Put(fmt::format("{} down {} {}\n", frame, e.position.x, e.position.y)); break;
        case PointerEvent::Kind::Move: Put(fmt::format("{} move {} {}\n", frame, e.position.x, e.position.y)); break;
        case PointerEvent::Kind::Up:
            // A script's release happens where the pointer is: move it there first.
            if (e.position != position_) Put(fmt::format("{} move {} {}\n", frame, e.position.x, e.position.y));
            Put(fmt::format("{} up\n", frame));
            break;
        }
        // Kept from frame to frame, so an up at another place than the last event gets its move
        // line first.
        position_ = e.position;
    }
    for (Key key : {Key::Escape, Key::Submit})
        if (keys.WasPressed(key)) Put(fmt::format("{} key {}\n", frame, KeyName(key)));
}

bool InputRecorder::Finish(int64_t lastFrame) {
    if (!out_) return true;
    Put(fmt::format("{} quit\n", lastFrame));
    // Clearing out_ ends the recording: later Frame calls write nothing and a second Finish
    // returns true.
    std::FILE* out = std::exchange(out_, nullptr);
    std::string error;
    // stdout is flushed but not closed; ferror is asked too, since a flush can succeed after an
    // earlier write fell short.
    if (file_.IsOpen() ? file_.Commit(&error) : std::fflush(out) == 0 && !std::ferror(out)) return true;
    Log::Error("--record {}: the file could not be written in full{}; it is as it was", path_,
               error.empty() ? "" : " (" + error + ")");
    return false;
}

} // namespace kb
