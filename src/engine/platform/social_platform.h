#pragma once
// The social-platform SDK, as a local layer with the calls the game makes.
//
// Initialize asks for the SDK; the answer comes through the completion
// handler on a later frame, from the first Update after the call (the frame
// loop calls Update once per frame), never inside Initialize itself: the
// phone SDK answers after a round trip too. In the handler IsInitialized()
// tells success from failure; the SDK writes no log line of its own about a
// failure, so the game's own line is the only one.
//
// The option failInitialization, on by default when the environment variable
// KICKBACK_SOCIAL_FAIL is set to anything but "" or "0", makes every
// initialisation fail, so that the game's failure path can be run and tested.
//
// Trace: social{event} with "initialize", "initialized", "init_failed" (with
// a reason) and "activate_app". Game thread only.

#include <functional>
#include <vector>

namespace kb {

class Trace;

struct SocialPlatformOptions {
    bool failInitialization = false;

    /// Options from KICKBACK_SOCIAL_FAIL.
    static SocialPlatformOptions FromEnvironment();
};

class SocialPlatform {
public:
    explicit SocialPlatform(Trace& trace, SocialPlatformOptions options = SocialPlatformOptions::FromEnvironment())
        : trace_(trace), options_(options) {}

    /// Starts initialisation; onInitComplete (may be empty) runs on the next
    /// Update. Each call gets its own answer.
    void Initialize(std::function<void()> onInitComplete);
    /// Delivers the answers that are due. Once per frame.
    void Update();
    bool IsInitialized() const { return initialized_; }

    /// Sends the app-activation event: logged and traced. Refused, with a
    /// warning, before the SDK is initialised.
    void ActivateApp();

private:
    Trace& trace_;
    SocialPlatformOptions options_;
    bool initialized_ = false;
    std::vector<std::function<void()>> pending_;
};

} // namespace kb
