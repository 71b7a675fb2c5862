#pragma once
// Older games kept the sound and haptics switches with the progress. They
// move to the settings the first time this game opens such a store: each
// is written to the settings file first and removed from the progress only
// once that write holds, so a crash or a settings file that cannot be
// written loses nothing. A switch the settings already have wins (a copy
// left behind by an interrupted move is only removed).
namespace kb {

class ProgressStore;
class SettingsFile;

void MoveSettingsOutOfProgress(ProgressStore& progress, SettingsFile& settings);

} // namespace kb
