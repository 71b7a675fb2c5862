#include "engine/platform/sound_player.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/alsa_messages.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace kb {

SoundPlayer::~SoundPlayer() {
    if (!deviceOpen_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_) FreeChunk(clip);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundPlayer::OpenDevice() {
    if (deviceOpen_) return true;
    RouteAlsaMessagesToDebugLog();
    // The one line a machine without sound gets: a warning, since the player hears nothing.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("sound: no audio ({}); the game plays silently", SDL_GetError());
        return false;
    }
    // Exactly the format the sounds are made in: SDL converts for the device.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 1, 512, nullptr, 0) != 0) {
        Log::Warning("sound: no audio device ({}); the game plays silently", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Enough voices for a burst of shots and hits over a fanfare.
    Mix_AllocateChannels(16);
    deviceOpen_ = true;
    for (auto& [name, clip] : clips_) MakeChunk(clip);
    return true;
}

void SoundPlayer::Add(const std::string& name, const std::vector<Note>& notes) {
    Clip& clip = clips_[name];
    FreeChunk(clip);
    clip.samples = Synthesize(notes, kRate, uint32_t(std::hash<std::string>{}(name)));
    MakeChunk(clip);
}

const std::vector<int16_t>& SoundPlayer::Samples(std::string_view name) const {
    static const std::vector<int16_t> kNone;
    auto it = clips_.find(name);
    return it == clips_.end() ? kNone : it->second.samples;
}

void SoundPlayer::Play(std::string_view name) {
    if (!enabled_) return;
    // The fields are built only for a trace that is written: every shot plays one.
    if (trace_.Enabled()) trace_.Event("sound", {{"name", name}});
    if (!deviceOpen_) return;
    auto it = clips_.find(name);
    // All voices busy: this one is dropped, which short effects can afford.
    if (it != clips_.end() && it->second.chunk) Mix_PlayChannel(-1, it->second.chunk, 0);
}

void SoundPlayer::MakeChunk(Clip& clip) {
    if (!deviceOpen_ || clip.samples.empty()) return;
    clip.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.samples.data()), Uint32(clip.samples.size() * sizeof(int16_t)));
}

void SoundPlayer::FreeChunk(Clip& clip) {
    if (!clip.chunk) return;
    // A chunk still playing would read freed samples.
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
        if (Mix_GetChunk(channel) == clip.chunk) Mix_HaltChannel(channel);
    Mix_FreeChunk(clip.chunk);
    clip.chunk = nullptr;
}

} // namespace kb
