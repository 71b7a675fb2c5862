#pragma once
// ALSA's library prints its own errors straight to stderr (eight lines of
// them when SDL looks for a sound card on a machine that has none). This
// hands them to our log at debug level instead: `--verbose` shows them,
// a default run prints only our one line about the missing device.
namespace kb {

/// Once, before SDL's audio starts; does nothing where there is no ALSA.
void RouteAlsaMessagesToDebugLog();

} // namespace kb
