#include "engine/platform/progress_store.h"

#include "engine/core/log.h"
#include "engine/platform/user_dirs.h"
#include "engine/platform/wall_clock.h"
#include "engine/util/utf8.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace kb {
namespace {

namespace fs = std::filesystem;

constexpr int kApplicationId = 0x4B425053; // "KBPS": marks the file as ours
constexpr int kSchemaVersion = 1;
// Compared word for word with what SQLite keeps in sqlite_schema.
constexpr std::string_view kTableSql =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
    "value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)) STRICT, WITHOUT ROWID";
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE;

std::string SchemaSql() {
    return fmt::format("{}; PRAGMA application_id={}; PRAGMA user_version={};", kTableSql, kApplicationId,
                       kSchemaVersion);
}

struct QueryResult {
    int code = SQLITE_OK;
    std::string error;
    std::vector<std::string> row; // the first row; a NULL reads as ""
};

QueryResult QueryRow(sqlite3* db, const char* sql) {
    QueryResult result;
    sqlite3_stmt* statement = nullptr;
    result.code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (result.code == SQLITE_OK) {
        int step = sqlite3_step(statement);
        if (step == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char* text = sqlite3_column_text(statement, i);
                result.row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        } else if (step != SQLITE_DONE) {
            result.code = step;
        }
    }
    if (result.code != SQLITE_OK) result.error = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return result;
}

std::optional<std::string> Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return std::nullopt;
    std::string error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return error;
}

bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

sqlite3* NewMemoryStore() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, kOpenFlags | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
        !Exec(db, SchemaSql()))
        return db;
    sqlite3_close_v2(db);
    return nullptr;
}

sqlite3* CopyToMemory(sqlite3* source) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, kOpenFlags | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        if (sqlite3_backup* backup = sqlite3_backup_init(db, "main", source, "main")) {
            bool done = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            sqlite3_backup_finish(backup);
            if (done) return db;
        }
    }
    sqlite3_close_v2(db);
    return nullptr;
}

std::string ErrnoText() { return std::strerror(errno); }

void SyncPath(const fs::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void RemoveWithJournals(const fs::path& file) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((file.string() + suffix).c_str());
}

// Waits up to timeout for the exclusive open lock. A filesystem without
// flock support is no reason to refuse the file: SQLite's own locking still
// guards the data, the lock only orders the checks and repairs of opening.
bool LockForOpening(int fd, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Renames file (and its journal or WAL, which belong to it) to a free
// "<file>.broken-<time>" name. Returns the new name, or nothing with error set.
std::optional<fs::path> MoveAside(const fs::path& file, std::string* error) {
    std::string base = file.string() + ".broken-" + FileTimestamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) target = base + "-" + std::to_string(n);
    if (::rename(file.c_str(), target.c_str()) != 0) {
        *error = ErrnoText();
        return std::nullopt;
    }
    for (const char* suffix : {"-wal", "-journal"}) {
        fs::path from = file.string() + suffix;
        if (fs::exists(fs::symlink_status(from, ec))) ::rename(from.c_str(), (target.string() + suffix).c_str());
    }
    // The shared-memory index is rebuilt from the WAL; it must not meet the fresh store.
    ::unlink((file.string() + "-shm").c_str());
    return target;
}

} // namespace

std::string ProgressStore::DefaultPath() {
    fs::path dir = KickbackDataDir();
    if (dir.empty()) {
        Log::Warning("no home folder is known; progress is kept in memory");
        return std::string(kInMemory);
    }
    return (dir / "progress.db").string();
}

ProgressStore::ProgressStore(Trace& trace, const std::string& path, const ProgressStoreSettings& settings)
    : trace_(trace), path_(path), settings_(settings) {
    if (path_ == kInMemory) {
        UseMemory(false);
        return;
    }
    OpenFile();
}

ProgressStore::~ProgressStore() { CloseDatabase(); }

void ProgressStore::OpenFile() {
    if (path_.empty()) {
        FallBackToMemory("no file name given");
        return;
    }
    std::error_code ec;
    fs::path file = fs::absolute(path_, ec); // an absolute path is never taken for a "file:" URI
    if (ec) {
        FallBackToMemory(ec.message());
        return;
    }
    if (auto error = EnsureDirectory(file.parent_path())) {
        FallBackToMemory(*error);
        return;
    }
    fs::path lockPath = file.string() + ".lock";
    int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0) {
        FallBackToMemory("cannot create " + lockPath.string() + ": " + ErrnoText());
        return;
    }
    if (LockForOpening(lockFd, settings_.busyTimeout))
        OpenFileLocked(file);
    else
        FallBackToMemory("another game kept it locked");
    ::close(lockFd); // drops the lock
}

void ProgressStore::OpenFileLocked(const fs::path& file) {
    // Twice at most: the file as found, then the fresh store that replaced it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(file, ec))) {
            if (auto error = CreateStore(file)) {
                FallBackToMemory(*error);
                return;
            }
        }
        bool broken = false;
        std::optional<std::string> problem = OpenExisting(file, &broken);
        if (!problem) {
            persistent_ = true;
            return;
        }
        if (!broken) {
            FallBackToMemory(*problem);
            return;
        }
        CloseDatabase(); // nothing in a broken file is worth carrying over
        std::string error;
        std::optional<fs::path> target = MoveAside(file, &error);
        if (!target) {
            FallBackToMemory(fmt::format("not a valid progress store ({}), and it cannot be moved aside: {}",
                                         *problem, error));
            return;
        }
        Log::Warning("{}: not a valid progress store ({}); moved it aside as {} and started a fresh store",
                     path_, *problem, target->filename().string());
    }
    FallBackToMemory("a freshly made store failed its own check");
}

std::optional<std::string> ProgressStore::OpenExisting(const fs::path& file, bool* broken) {
    *broken = false;
    int code = sqlite3_open_v2(file.c_str(), &db_, kOpenFlags, nullptr);
    if (code != SQLITE_OK) return std::string("cannot open it: ") + sqlite3_errstr(code);
    sqlite3_busy_timeout(db_, static_cast<int>(settings_.busyTimeout.count()));
    if (sqlite3_db_readonly(db_, "main") == 1) return std::string("it is read-only");

    QueryResult check = QueryRow(db_, "PRAGMA integrity_check");
    if (check.code != SQLITE_OK) {
        *broken = IsDamage(check.code);
        return *broken ? check.error : "cannot read it: " + check.error;
    }
    if (check.row.empty() || check.row[0] != "ok") {
        *broken = true;
        return "integrity check: " + FirstLine(check.row.empty() ? std::string() : check.row[0]);
    }
    QueryResult shape = QueryRow(db_,
                                 "SELECT (SELECT application_id FROM pragma_application_id()), "
                                 "(SELECT user_version FROM pragma_user_version()), "
                                 "(SELECT count(*) FROM sqlite_schema), "
                                 "(SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs')");
    if (shape.code != SQLITE_OK || shape.row.size() != 4) {
        *broken = IsDamage(shape.code);
        return *broken ? shape.error : "cannot read it: " + shape.error;
    }
    const std::string& applicationId = shape.row[0];
    int version = std::atoi(shape.row[1].c_str());
    if (applicationId == "0" && shape.row[2] == "0") {
        *broken = true;
        return std::string("it is empty");
    }
    if (applicationId != std::to_string(kApplicationId)) {
        *broken = true;
        return std::string("it is another program's database");
    }
    if (version > kSchemaVersion) return fmt::format("it was written by a newer game (store version {})", version);
    if (version != kSchemaVersion || shape.row[2] != "1" || shape.row[3] != kTableSql) {
        *broken = true;
        return std::string("its tables are not a progress store's");
    }

    bool wal = settings_.journal == StoreJournal::Wal;
    QueryResult journal = QueryRow(db_, wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
    if (journal.code != SQLITE_OK) return "cannot set its journal: " + journal.error;
    if (journal.row.empty() || journal.row[0] != (wal ? "wal" : "delete"))
        return std::string("it refused the journal mode");
    if (auto error = Exec(db_, settings_.sync == StoreSync::Full ? "PRAGMA synchronous=FULL"
                                                                 : "PRAGMA synchronous=NORMAL"))
        return "cannot set its durability: " + *error;
    if (!Prepare()) return "cannot prepare its queries: " + std::string(sqlite3_errmsg(db_));
    return std::nullopt;
}

std::optional<std::string> ProgressStore::CreateStore(const fs::path& file) const {
    fs::path temp = file.string() + ".new";
    RemoveWithJournals(temp); // left over from a start that was interrupted
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(temp.c_str(), &db, kOpenFlags | SQLITE_OPEN_CREATE, nullptr);
    std::optional<std::string> error;
    if (code != SQLITE_OK) {
        error = sqlite3_errstr(code);
    } else {
        error = Exec(db, fmt::format("PRAGMA journal_mode={}; PRAGMA synchronous=FULL; BEGIN; {} COMMIT;",
                                     settings_.journal == StoreJournal::Wal ? "WAL" : "DELETE", SchemaSql()));
    }
    // Closing the only connection checkpoints the WAL into the file.
    sqlite3_close_v2(db);
    if (error) {
        RemoveWithJournals(temp);
        return "cannot create a store: " + *error;
    }
    SyncPath(temp, O_RDONLY);
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        std::string why = ErrnoText();
        RemoveWithJournals(temp);
        return "cannot put a new store in place: " + why;
    }
    SyncPath(file.parent_path(), O_RDONLY | O_DIRECTORY);
    return std::nullopt;
}

void ProgressStore::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

bool ProgressStore::Prepare() {
    static constexpr const char* kSql[kQueryCount] = {
        "SELECT value FROM prefs WHERE key = ?1",
        "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
        "DELETE FROM prefs WHERE key = ?1",
    };
    for (int i = 0; i < kQueryCount; ++i) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return false;
        }
        queries_[i].reset(statement);
    }
    return true;
}

void ProgressStore::FallBackToMemory(const std::string& reason) {
    Log::Warning("{}: {}; progress is kept in memory for the rest of this run", path_, reason);
    UseMemory(true);
}

void ProgressStore::UseMemory(bool keepValues) {
    sqlite3* copy = keepValues && db_ ? CopyToMemory(db_) : nullptr;
    CloseDatabase();
    persistent_ = false;
    db_ = copy;
    if (db_ && Prepare()) return;
    CloseDatabase(); // the copy is not usable: start empty
    db_ = NewMemoryStore();
    if (db_ && Prepare()) return;
    CloseDatabase();
    Log::Error("{}: cannot keep progress even in memory", path_);
}

void ProgressStore::CloseDatabase() {
    for (Statement& query : queries_) query.reset();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool ProgressStore::CheckKey(std::string_view key, const char* operation) const {
    if (IsValidUtf8(key)) return true;
    Log::Error("{}: a key that is not valid UTF-8 was given to {}; ignored", path_, operation);
    return false;
}

bool ProgressStore::Run(Query query, std::string_view key, int value, std::optional<int64_t>* result) {
    // A second pass runs in memory after the file failed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3_stmt* statement = queries_[query].get();
        if (!statement) return false;
        // An empty view may carry a null pointer, which SQLite would bind as NULL.
        sqlite3_bind_text64(statement, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (query == kSet) sqlite3_bind_int(statement, 2, value);
        int code = sqlite3_step(statement);
        if (code == SQLITE_ROW && result) *result = sqlite3_column_int64(statement, 0);
        std::string error = code == SQLITE_ROW || code == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (error.empty()) return true;
        if (!persistent_) {
            Log::Error("{}: {}", path_, error);
            return false;
        }
        FallBackToMemory("the file stopped working (" + error + ")");
    }
    return false;
}

int ProgressStore::GetInt(std::string_view key, int defaultValue) {
    std::optional<int64_t> value;
    if (!CheckKey(key, "GetInt") || !Run(kGet, key, 0, &value) || !value) return defaultValue;
    return static_cast<int>(std::clamp<int64_t>(*value, INT_MIN, INT_MAX));
}

void ProgressStore::SetInt(std::string_view key, int value) {
    if (!CheckKey(key, "SetInt") || !Run(kSet, key, value, nullptr)) return;
    trace_.Event("prefs", {{"key", std::string(key)}, {"value", value}});
}

bool ProgressStore::HasKey(std::string_view key) {
    std::optional<int64_t> value;
    return CheckKey(key, "HasKey") && Run(kGet, key, 0, &value) && value.has_value();
}

void ProgressStore::DeleteKey(std::string_view key) {
    if (!CheckKey(key, "DeleteKey") || !Run(kDelete, key, 0, nullptr)) return;
    trace_.Event("prefs", {{"key", std::string(key)}, {"value", nullptr}});
}

} // namespace kb
