#pragma once
// Writes a run's input as an input script (input_script.h), frame by frame,
// so that `--input` plays the session back to the same trace: every pointer
// event as down/move/up, every key as a key line, and a quit line at the
// last frame so the replay ends where the session did.
#include "engine/input/keyboard.h"
#include "engine/input/pointer_event.h"
#include "engine/util/output_file.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kb {

class InputRecorder {
public:
    /// False, with one error line, when the file cannot be written. "-" is
    /// stdout, as for the trace. A file is written beside its target and
    /// put in its place by Finish (OutputFile).
    bool Open(const std::string& path);
    bool IsOpen() const { return out_ != nullptr; }

    /// The input of one frame: its pointer events in order, then its keys.
    void Frame(int64_t frame, const std::vector<PointerEvent>& pointer, const Keyboard& keys);
    /// Ends the script with "<lastFrame> quit" and closes the file; false,
    /// with one error line, when the file could not be written in full (the
    /// target is then as it was).
    bool Finish(int64_t lastFrame);

private:
    void Put(const std::string& text);

    std::FILE* out_ = nullptr;
    OutputFile file_; ///< open unless the script goes to stdout
    std::string path_;
    Vec2 position_{0.f};
};

} // namespace kb
