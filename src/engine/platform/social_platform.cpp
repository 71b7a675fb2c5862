/*
 * Answers each initialisation request on a later Update. Initialize puts the handler in pending_;
 * Update settles the outcome from options_ and then calls the handlers in the order asked. A
 * success sets initialized_, without which ActivateApp refuses.
 */
#include "engine/platform/social_platform.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"

#include <cstdlib>
#include <string_view>

namespace kb {

SocialPlatformOptions SocialPlatformOptions::FromEnvironment() {
    const char* fail = std::getenv("KICKBACK_SOCIAL_FAIL");
    // An unset variable is a null pointer, which string_view must not be given, so it is tested
    // first. "0" means no failure, "00" does.
    return {fail && *fail && std::string_view(fail) != "0"};
}

void SocialPlatform::Initialize(std::function<void()> onInitComplete) {
    Log::Debug("social platform: initialising");
    trace_.Event("social", {{"event", "initialize"}});
    pending_.push_back(std::move(onInitComplete));
}

void SocialPlatform::Update() {
    if (pending_.empty()) return;
    // Handlers may call Initialize again; those answers come next frame.
    std::vector<std::function<void()>> due;
    due.swap(pending_);
    for (auto& handler : due) {
        if (options_.failInitialization) {
            trace_.Event("social", {{"event", "init_failed"}, {"reason", "failure was asked for (KICKBACK_SOCIAL_FAIL)"}});
        } else {
            if (!initialized_) Log::Debug("social platform: initialised");
            // Set before the handler runs, so that IsInitialized() already tells it the outcome.
            initialized_ = true;
            trace_.Event("social", {{"event", "initialized"}});
        }
        if (handler) handler();
    }
}

void SocialPlatform::ActivateApp() {
    if (!initialized_) {
        Log::Warning("social platform: app activation asked for before initialisation; ignored");
        return;
    }
    Log::Debug("social platform: app activated");
    trace_.Event("social", {{"event", "activate_app"}});
}

} // namespace kb
