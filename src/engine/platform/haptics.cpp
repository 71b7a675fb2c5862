#include "engine/platform/haptics.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"

#include <SDL.h>

namespace kb {

std::string_view HapticKindName(HapticKind kind) {
    switch (kind) {
    case HapticKind::LightImpact: return "light";
    case HapticKind::MediumImpact: return "medium";
    }
    return "light";
}

Rumble RumbleFor(HapticKind kind) {
    // A light tick is short and mostly the small motor; a medium knock is
    // longer and brings in the heavy one. Below about 30 ms most controller
    // motors do not spin up enough to be felt.
    switch (kind) {
    case HapticKind::LightImpact: return {0x1800, 0x5000, 35};
    case HapticKind::MediumImpact: return {0x6000, 0xA000, 70};
    }
    return {0, 0, 0};
}

Haptics::~Haptics() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (sdlReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Haptics::Play(HapticKind kind) {
    // The fields are built only for a trace that is written: every shot pulses.
    if (trace_.Enabled()) trace_.Event("haptic", {{"kind", HapticKindName(kind)}});
    SDL_GameController* pad = nullptr;
    if (followsPlayer_)
        pad = playedPad_ >= 0 && sdlReady_ ? SDL_GameControllerFromInstanceID(playedPad_) : nullptr;
    else if (FindController())
        pad = controller_;
    if (!pad) return;
    Rumble rumble = RumbleFor(kind);
    // A controller without motors refuses; a pulse reports nothing back.
    SDL_GameControllerRumble(pad, rumble.lowFrequency, rumble.highFrequency, rumble.durationMs);
}

void Haptics::Start(bool leaveSignals) {
    if (triedSdl_) return;
    if (leaveSignals) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    StartSdl();
}

void Haptics::StartSdl() {
    triedSdl_ = true;
    sdlReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!sdlReady_) Log::Debug("haptics: no game-controller support ({}); pulses are only traced", SDL_GetError());
}

bool Haptics::FindController() {
    if (!triedSdl_) StartSdl();
    if (!sdlReady_) return false;
    // Also notices controllers plugged in or out since the last pulse.
    SDL_GameControllerUpdate();
    if (controller_ && !SDL_GameControllerGetAttached(controller_)) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    for (int i = 0; !controller_ && i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        controller_ = SDL_GameControllerOpen(i);
        if (!controller_) continue;
        const char* name = SDL_GameControllerName(controller_);
        Log::Debug("haptics: pulses rumble {}", name ? name : "the game controller");
    }
    return controller_ != nullptr;
}

} // namespace kb
