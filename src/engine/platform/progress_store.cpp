/*
 * Answers reads from values in memory and passes changes in batches to a writer thread when the
 * file is writable. Save applies a batch to values_, traces it and leaves it in unsent_; Send then
 * queues it and keeps the ticket that Flush waits on. Poll, Flush and the destructor call Send, so
 * a change reaches the writer no later than one of these. Without a writer_, changes still reach
 * values_ and the trace but go no further.
 */
#include "engine/platform/progress_store.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/persist_files.h"
#include "engine/platform/store_file.h"
#include "engine/platform/store_writer.h"
#include "engine/platform/user_dirs.h"
#include "engine/util/utf8.h"

#include <algorithm>

namespace kb {

std::string ProgressStore::DefaultPath() {
    std::filesystem::path dir = KickbackDataDir();
    if (dir.empty()) {
        Log::Warning("no home folder is known; progress is kept in memory");
        return std::string(kInMemory);
    }
    return (dir / "progress.db").string();
}

ProgressStore::ProgressStore(Trace& trace, const std::string& path, const ProgressStoreSettings& settings)
    : trace_(trace), path_(path), settings_(settings) {
    // Returns with notSaved_ empty, so SavesNothing() stays false: a store asked to live in memory
    // has lost nothing.
    if (path_ == kInMemory) return;
    if (std::optional<std::string> why = FilesNotKept()) {
        notSaved_ = *why;
        Log::Warning("{}: {}; progress is kept in memory for the rest of this run", path_, notSaved_);
        return;
    }
    StoreOpening opening = StoreFile::Open(path_, settings_);
    // Taken over before the mode is looked at, so a read-only file still shows its values.
    values_ = std::move(opening.values);
    switch (opening.mode) {
    case StoreOpening::Mode::Writable:
        writer_ = std::make_unique<StoreWriter>(std::move(opening.file));
        break;
    case StoreOpening::Mode::ReadOnly:
        readOnly_ = true;
        Log::Warning("{}: {}; the stored progress is shown, but nothing is saved this run", path_, opening.reason);
        break;
    case StoreOpening::Mode::Memory:
        Log::Warning("{}: {}; progress is kept in memory for the rest of this run", path_, opening.reason);
        break;
    }
    if (opening.mode != StoreOpening::Mode::Writable) notSaved_ = opening.reason;
}

ProgressStore::~ProgressStore() {
    if (!writer_) return;
    // Changes made since the last Poll are still in unsent_; Stop would not know of them.
    Send();
    std::vector<StoreChange> lost = writer_->Stop(settings_.exitWait);
    if (lost.empty()) return;
    std::string why = writer_->GetStatus().lastError;
    Log::Error("{}: {} change(s) could not be saved before the game closed ({}); the first is {}", path_,
               lost.size(), why, nlohmann::json(lost.front().key).dump());
}

bool ProgressStore::CheckKey(std::string_view key, const char* operation) const {
    // nlohmann's dump throws on text that is not valid UTF-8, and the destructor dumps a key into
    // its log line.
    if (IsValidUtf8(key)) return true;
    Log::Error("{}: a key that is not valid UTF-8 was given to {}; ignored", path_, operation);
    return false;
}

void ProgressStore::Save(std::vector<StoreChange> changes) {
    // One trace line a key, with what the changes made of it, in the order
    // the keys first come (a key may be changed twice: raised, then added to).
    std::vector<std::string_view> traced;
    for (const StoreChange& change : changes) {
        auto it = values_.find(change.key);
        // Each change builds on what the one before left in values_: a key at 3, raised to 5 and
        // then added 2, goes to 5 and then 7, and is traced once, as 7. No value back means the
        // key is gone.
        const std::optional<int> value = Applied(change, it == values_.end() ? std::nullopt : std::optional<int>(it->second));
        if (value)
            values_.insert_or_assign(change.key, *value);
        else if (it != values_.end())
            values_.erase(it);
        if (std::find(traced.begin(), traced.end(), change.key) == traced.end()) traced.push_back(change.key);
    }
    // The views in traced point into the keys of changes, so this loop must end before the strings
    // are moved out below.
    for (std::string_view key : traced) {
        auto it = values_.find(key);
        trace_.Event("prefs", {{"key", key}, {"value", it != values_.end() ? nlohmann::json(it->second) : nlohmann::json(nullptr)}});
    }
    // With no writer the changes are dropped here, so unsent_ does not grow through a run that
    // saves nothing.
    if (writer_) unsent_.insert(unsent_.end(), std::make_move_iterator(changes.begin()), std::make_move_iterator(changes.end()));
}

void ProgressStore::Send() {
    // With nothing new, lastTicket_ keeps the number of the batch before, and Flush still waits
    // for that one.
    if (!writer_ || unsent_.empty()) return;
    lastTicket_ = writer_->Queue(std::move(unsent_));
    unsent_.clear();
}

int ProgressStore::GetInt(std::string_view key, int defaultValue) const {
    if (!CheckKey(key, "GetInt")) return defaultValue;
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool ProgressStore::HasKey(std::string_view key) const { return CheckKey(key, "HasKey") && values_.contains(key); }

void ProgressStore::SetInt(std::string_view key, int value) { SetInts({{key, value}}); }

void ProgressStore::SetInts(std::initializer_list<std::pair<std::string_view, int>> values) {
    std::vector<StoreChange> changes;
    for (const auto& [key, value] : values) changes.push_back({std::string(key), value});
    Change(std::move(changes));
}

void ProgressStore::Change(std::vector<StoreChange> changes) {
    for (const StoreChange& change : changes)
        if (!CheckKey(change.key, "SetInt")) return; // all or nothing
    Save(std::move(changes));
}

void ProgressStore::DeleteKey(std::string_view key) {
    if (!CheckKey(key, "DeleteKey")) return;
    // A change without a value is a deletion: Save erases the key and traces null.
    Save({{std::string(key), std::nullopt}});
}

bool ProgressStore::Flush(std::chrono::milliseconds timeout) {
    // Sent first, so that lastTicket_ covers the newest changes too.
    Send();
    return writer_ && writer_->WaitCommitted(lastTicket_, timeout);
}

void ProgressStore::Poll() {
    // Told once, at the first frame (the trace opens after the store).
    if (!notSaved_.empty() && !notSavedTold_) {
        notSavedTold_ = true;
        trace_.Event("store", {{"saving", false}, {"reason", notSaved_}});
    }
    if (!writer_) return;
    Send();
    StoreWriter::Status status = writer_->GetStatus();
    // With noticeAfter at 2 s, an oldest write of 1.9 s is still fine and one of 2 s counts as
    // failing. Once nothing is pending the answer is false, whatever oldest holds.
    const bool fails = status.pending > 0 && StoreWriter::Clock::now() - status.oldest >= settings_.noticeAfter;
    // Only a turn from one state to the other goes on, so a long failure gives one warning and one
    // event, not one a frame.
    if (fails == savingFails_) return;
    savingFails_ = fails;
    if (fails) {
        std::string reason = status.lastError.empty() ? std::string("the disk is slow to answer") : status.lastError;
        Log::Warning("{}: progress could not be saved for a while ({}); still trying", path_, reason);
        trace_.Event("store", {{"saving", false}, {"reason", reason}});
    } else {
        Log::Info("{}: progress is saved again", path_);
        trace_.Event("store", {{"saving", true}});
    }
}

} // namespace kb
