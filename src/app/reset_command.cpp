/*
 * Deletes a progress store in stages: every check that can refuse runs first, then the question,
 * then the removal. Until the removal loop starts nothing on disk has changed, so each earlier
 * return leaves the progress whole.
 */
#include "app/reset_command.h"

#include "engine/platform/progress_store.h"
#include "engine/platform/store_file.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>
#include <system_error>

namespace kb {

int ResetProgress(const std::filesystem::path& store, bool yes, std::istream& in, std::ostream& out) {
    std::error_code ec;
    if (store == ProgressStore::kInMemory) {
        out << "--save :memory: keeps no progress between runs: there is nothing to remove.\n";
        return 0;
    }
    // Only a store's own files are removed: "--save /dev/full" names a device.
    for (const std::filesystem::path& file : StoreFile::WithCompanions(store)) {
        // All the files are checked before the first is removed, so one refused companion can't
        // leave a store half deleted.
        if (auto refused = StoreFile::Refusal(file)) {
            out << "Cannot remove " << file.string() << ": " << *refused << "; nothing was removed.\n";
            return 1;
        }
    }
    // Nor another program's file that --save names by mistake.
    if (auto foreign = StoreFile::NotOurs(store)) {
        out << "Cannot remove " << store.string() << ": " << *foreign << "; nothing was removed.\n";
        return 1;
    }
    if (!std::filesystem::exists(store, ec)) {
        out << "No progress stored at " << store.string() << ": the game already starts from level 1.\n";
        return 0;
    }
    if (!yes) {
        out << "Start again from level 1? This removes all progress (levels, coins, upgrades) in " << store.string()
            << "; the settings are kept. [y/N] " << std::flush;
        std::string answer;
        // At end of input the answer stays empty and counts as a no, so a run without a terminal
        // needs `yes`. "YES" is lowered to "yes" and accepted.
        std::getline(in, answer);
        std::transform(answer.begin(), answer.end(), answer.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (answer != "y" && answer != "yes") {
            out << "Kept the progress.\n";
            return 0;
        }
    }
    for (const std::filesystem::path& file : StoreFile::WithCompanions(store)) {
        // remove returns false with `ec` clear for a file that isn't there, so an absent journal
        // is passed over. A real error stops here, with the files before it already gone.
        if (!std::filesystem::remove(file, ec) && ec) {
            out << "Cannot remove " << file.string() << ": " << ec.message() << "\n";
            return 1;
        }
    }
    // Last: it orders the openings of the files above, and is no use without them.
    if (const std::filesystem::path lock = StoreFile::LockFile(store);
        !StoreFile::Refusal(lock) && !std::filesystem::remove(lock, ec) && ec) {
        // Reached only when the removal itself fails; a lock file that is absent or refused is
        // left alone and the reset still succeeds.
        out << "Cannot remove " << lock.string() << ": " << ec.message() << "\n";
        return 1;
    }
    out << "Progress removed: the next game starts from level 1 (the settings are kept).\n";
    return 0;
}

} // namespace kb
