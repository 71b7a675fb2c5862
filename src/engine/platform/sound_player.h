#pragma once
// The run's sound effects: short synthesised sounds kept under names and
// played through SDL_mixer. Every sound played while the switch is on is a
// trace event, sound{name}; it is heard only when the audio device was
// opened (a window run with audio), so headless runs play nothing and tests
// read the trace. Switched off, nothing is played or traced.
#include "engine/platform/sound_synth.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace kb {

class Trace;

class SoundPlayer {
public:
    static constexpr int kRate = 44100; ///< samples per second, mono

    explicit SoundPlayer(Trace& trace) : trace_(trace) {}
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    /// Opens the audio device. False, with one warning, when there is
    /// none: sounds are then only traced.
    bool OpenDevice();
    bool DeviceOpen() const { return deviceOpen_; }

    /// Makes the sound `name` from `notes`, replacing one of that name.
    void Add(const std::string& name, const std::vector<Note>& notes);
    /// The samples of a sound; empty for an unknown name.
    const std::vector<int16_t>& Samples(std::string_view name) const;

    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }

    /// Traced as sound{name} and heard when the device is open; an unknown
    /// name is traced all the same (the game asked for it) but silent.
    void Play(std::string_view name);

private:
    struct Clip {
        std::vector<int16_t> samples;
        Mix_Chunk* chunk = nullptr; // reads `samples` in place; only while the device is open
    };
    void MakeChunk(Clip& clip);
    void FreeChunk(Clip& clip);

    Trace& trace_;
    std::map<std::string, Clip, std::less<>> clips_;
    bool enabled_ = true;
    bool deviceOpen_ = false;
};

} // namespace kb
