/*
 * Notes a stop signal in one flag that the program polls and finally acts on.
 */
#include "engine/app/stop_signal.h"

#include <SDL.h>

#include <csignal>
#include <initializer_list>

namespace kb {
namespace {

// The type that a signal handler may portably write.
volatile std::sig_atomic_t caught = 0;

void Note(int signal) { caught = signal; }

} // namespace

void StopSignal::Install() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

int StopSignal::Caught() { return caught; }

void StopSignal::RaiseCaught() {
    const int signal = caught;
    if (signal == 0) return;
    // With Note still installed, raise would only set the flag again and return.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace kb
