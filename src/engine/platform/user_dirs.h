#pragma once
// Where the game keeps its files on this machine, after the XDG base
// directory rules: progress under the data home, settings under the config
// home, outboxes under the state home, each in a "kickback" folder.
#include <filesystem>
#include <optional>
#include <string>

namespace kb {

/// $XDG_DATA_HOME/kickback, else ~/.local/share/kickback; empty when no home
/// directory is known.
std::filesystem::path KickbackDataDir();
/// $XDG_CONFIG_HOME/kickback, else ~/.config/kickback; empty when no home
/// directory is known.
std::filesystem::path KickbackConfigDir();
/// $XDG_STATE_HOME/kickback, else ~/.local/state/kickback; empty when no home
/// directory is known.
std::filesystem::path KickbackStateDir();

/// Creates a folder and its parents. Returns why it could not, or nothing.
std::optional<std::string> EnsureDirectory(const std::filesystem::path& dir);

} // namespace kb
