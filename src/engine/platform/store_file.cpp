#include "engine/platform/store_file.h"

#include "engine/core/log.h"
#include "engine/platform/user_dirs.h"
#include "engine/platform/wall_clock.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace kb {
namespace {

namespace fs = std::filesystem;

constexpr int kSchemaVersion = 1;
// Compared word for word with what SQLite keeps in sqlite_schema.
constexpr std::string_view kTableSql =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
    "value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)) STRICT, WITHOUT ROWID";
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE;

std::string SchemaSql() {
    return fmt::format("{}; PRAGMA application_id={}; PRAGMA user_version={};", kTableSql, kStoreApplicationId,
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

bool IsBusy(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

fs::path TempStoreName(const fs::path& file) { return file.string() + ".new"; }

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string ErrnoText() { return std::strerror(errno); }

void SyncPath(const fs::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void RemoveWithJournals(const fs::path& file) {
    for (const fs::path& f : StoreFile::WithCompanions(file)) ::unlink(f.c_str());
}

// A "file:" URI for a read-only look at the file; `immutable` reads the main
// file alone, for a place where SQLite cannot make its shared-memory index.
std::string ReadOnlyUri(const fs::path& file, bool immutable) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c))
            uri.push_back(static_cast<char>(c));
        else
            uri += fmt::format("%{:02X}", c);
    }
    return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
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

// What opening found wrong with the file.
struct Problem {
    std::string text;
    bool broken = false; // not a store of ours: move it aside
    bool readable = false; // the values could still be read (a newer game's store)
};

// Checks that db holds our table (other tables are left alone).
std::optional<Problem> CheckShape(sqlite3* db) {
    QueryResult shape = QueryRow(db,
                                 "SELECT (SELECT application_id FROM pragma_application_id()), "
                                 "(SELECT user_version FROM pragma_user_version()), "
                                 "(SELECT count(*) FROM sqlite_schema), "
                                 "(SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs')");
    if (shape.code != SQLITE_OK || shape.row.size() != 4)
        return Problem{IsDamage(shape.code) ? shape.error : "cannot open it for saving: " + shape.error, IsDamage(shape.code)};
    const std::string& applicationId = shape.row[0];
    int version = std::atoi(shape.row[1].c_str());
    if (applicationId == "0" && shape.row[2] == "0") return Problem{"it is empty", true};
    // A sound database without our mark belongs to some other program: moving
    // it aside would take it from that program, so it is left as it is.
    if (applicationId != std::to_string(kStoreApplicationId)) return Problem{"it is another program's database", false};
    if (version > kSchemaVersion)
        return Problem{fmt::format("it was written by a newer game (store version {})", version), false, true};
    if (version != kSchemaVersion || shape.row[3] != kTableSql)
        return Problem{"its tables are not a progress store's", true};
    return std::nullopt;
}

std::optional<Problem> CheckIntegrity(sqlite3* db) {
    QueryResult check = QueryRow(db, "PRAGMA integrity_check");
    if (check.code != SQLITE_OK)
        return Problem{IsDamage(check.code) ? check.error : "cannot open it for saving: " + check.error, IsDamage(check.code)};
    if (check.row.empty() || check.row[0] != "ok")
        return Problem{"integrity check: " + FirstLine(check.row.empty() ? std::string() : check.row[0]), true};
    return CheckShape(db);
}

// Every key and value of the prefs table; false when it cannot be read.
bool ReadValues(sqlite3* db, StoreValues* values) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    StoreValues read;
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        int64_t value = sqlite3_column_int64(statement, 1);
        if (key && value >= INT32_MIN && value <= INT32_MAX)
            read[std::string(key, static_cast<size_t>(sqlite3_column_bytes(statement, 0)))] = static_cast<int>(value);
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) return false;
    *values = std::move(read);
    return true;
}

// A read-only look: the values, or nothing when even that fails. With
// `immutableOnly` SQLite is told the file cannot change, so it opens no
// journal or log beside it (one of them may be a pipe that never answers).
std::optional<StoreValues> ReadOnlyValues(const fs::path& file, std::chrono::milliseconds busyTimeout, bool immutableOnly) {
    for (bool immutable : {false, true}) {
        if (immutableOnly && !immutable) continue;
        sqlite3* db = nullptr;
        std::optional<StoreValues> found;
        if (sqlite3_open_v2(ReadOnlyUri(file, immutable).c_str(), &db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, static_cast<int>(busyTimeout.count()));
            std::optional<Problem> problem = CheckIntegrity(db);
            StoreValues values;
            if ((!problem || problem->readable) && ReadValues(db, &values)) found = std::move(values);
        }
        sqlite3_close_v2(db);
        if (found) return found;
    }
    return std::nullopt;
}

std::optional<std::string> CreateStore(const fs::path& file, const ProgressStoreSettings& settings) {
    fs::path temp = TempStoreName(file);
    RemoveWithJournals(temp); // left over from a start that was interrupted
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(temp.c_str(), &db, kOpenFlags | SQLITE_OPEN_CREATE, nullptr);
    std::optional<std::string> error;
    if (code != SQLITE_OK) {
        error = sqlite3_errstr(code);
    } else {
        error = Exec(db, fmt::format("PRAGMA journal_mode={}; PRAGMA synchronous=FULL; BEGIN; {} COMMIT;",
                                     settings.journal == StoreJournal::Wal ? "WAL" : "DELETE", SchemaSql()));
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

// Falls back to a read-only look at a file that cannot be written.
StoreOpening ReadOnlyOrMemory(const fs::path& file, std::string reason, std::chrono::milliseconds busyTimeout, bool immutableOnly = false) {
    StoreOpening opening;
    opening.reason = std::move(reason);
    if (std::optional<StoreValues> values = ReadOnlyValues(file, busyTimeout, immutableOnly)) {
        opening.mode = StoreOpening::Mode::ReadOnly;
        opening.values = std::move(*values);
    }
    return opening;
}

StoreOpening Memory(std::string reason) {
    StoreOpening opening;
    opening.reason = std::move(reason);
    return opening;
}

} // namespace

// Checked before anything opens or moves the file: "--save /dev/null" must
// never replace the device.
std::optional<std::string> StoreFile::Refusal(const fs::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return "cannot look at it: " + ErrnoText();
    }
    if (S_ISLNK(st.st_mode) && ::stat(file.c_str(), &st) != 0) return std::string("it is a link to nothing");
    if (S_ISREG(st.st_mode)) return std::nullopt;
    if (S_ISDIR(st.st_mode)) return std::string("it is a folder, not a file");
    return std::string("it is not a regular file (a device, pipe or socket)");
}

std::array<fs::path, 3> StoreFile::Companions(const fs::path& file) {
    return {fs::path(file.string() + "-wal"), fs::path(file.string() + "-shm"), fs::path(file.string() + "-journal")};
}

fs::path StoreFile::LockFile(const fs::path& file) { return file.string() + ".lock"; }

std::array<fs::path, 4> StoreFile::WithCompanions(const fs::path& file) {
    const std::array<fs::path, 3> c = Companions(file);
    return {file, c[0], c[1], c[2]};
}

std::vector<fs::path> StoreFile::Names(const fs::path& file) {
    std::vector<fs::path> bases{file};
    std::error_code ec;
    if (fs::path resolved = fs::weakly_canonical(fs::absolute(file, ec), ec); !ec && resolved != file) bases.push_back(resolved);
    std::vector<fs::path> names;
    for (const fs::path& base : bases) {
        for (const fs::path& f : WithCompanions(base)) names.push_back(f);
        names.push_back(LockFile(base));
        names.push_back(TempStoreName(base));
    }
    return names;
}

std::optional<std::string> StoreFile::NotOurs(const fs::path& file) {
    // The SQLite header: a 16-byte magic string, and at byte 68 the
    // application id, big-endian.
    constexpr size_t kIdOffset = 68;
    constexpr char kMagic[] = "SQLite format 3";
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::array<unsigned char, kIdOffset + 4> header{};
    in.read(reinterpret_cast<char*>(header.data()), std::streamsize(header.size()));
    const size_t got = size_t(in.gcount());
    if (got == 0) return std::nullopt;
    if (got < header.size() || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) return std::string("it is not a progress store (not an SQLite file)");
    const uint32_t id = uint32_t(header[kIdOffset]) << 24 | uint32_t(header[kIdOffset + 1]) << 16 | uint32_t(header[kIdOffset + 2]) << 8 |
                        uint32_t(header[kIdOffset + 3]);
    if (id != uint32_t(kStoreApplicationId)) return std::string("it is another program's database");
    return std::nullopt;
}

StoreFile::StoreFile(fs::path file, const ProgressStoreSettings& settings)
    : file_(std::move(file)), settings_(settings) {}

StoreFile::~StoreFile() { Close(); }

StoreOpening StoreFile::Open(const std::string& path, const ProgressStoreSettings& settings) {
    if (path.empty()) return Memory("no file name given");
    std::error_code ec;
    fs::path file = fs::absolute(path, ec); // an absolute path is never taken for a "file:" URI
    if (ec) return Memory(ec.message());
    if (auto refused = Refusal(file)) return Memory(*refused);
    // SQLite would only say "unable to open database file" for a companion
    // that is a folder or a device; the file itself can still be shown.
    for (const fs::path& companion : Companions(file)) {
        if (auto refused = Refusal(companion))
            return ReadOnlyOrMemory(file, fmt::format("its companion {}: {}", companion.filename().string(), *refused), settings.busyTimeout, true);
    }
    if (auto error = EnsureDirectory(file.parent_path())) return Memory(*error);
    const auto deadline = std::chrono::steady_clock::now() + settings.openWait;
    for (std::chrono::milliseconds pause{5};; pause = std::min(pause * 2, std::chrono::milliseconds(200))) {
        bool busy = false;
        StoreOpening opening = TryOpen(file, path, settings, &busy);
        if (!busy || std::chrono::steady_clock::now() + pause >= deadline) return opening;
        std::this_thread::sleep_for(pause);
    }
}

StoreOpening StoreFile::TryOpen(const fs::path& file, const std::string& path, const ProgressStoreSettings& settings,
                                bool* busy) {
    std::error_code ec;
    const fs::path lockPath = LockFile(file);
    int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0) {
        // A read-only folder: the progress in it can still be shown.
        std::string reason = "cannot create " + lockPath.filename().string() + ": " + ErrnoText();
        return ReadOnlyOrMemory(file, reason, settings.busyTimeout);
    }
    StoreOpening opening;
    if (!LockForOpening(lockFd, settings.busyTimeout)) {
        *busy = true;
        opening = ReadOnlyOrMemory(file, "another game kept it locked", settings.busyTimeout);
    } else {
        // Twice at most: the file as found, then the fresh store that replaced it.
        opening = Memory("a freshly made store failed its own check");
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!fs::exists(fs::symlink_status(file, ec))) {
                if (auto error = CreateStore(file, settings)) {
                    opening = Memory(*error);
                    break;
                }
            }
            std::unique_ptr<StoreFile> store(new StoreFile(file, settings));
            std::string error;
            bool broken = false;
            if (store->Connect(&error, &broken, busy)) {
                opening.mode = StoreOpening::Mode::Writable;
                if (!ReadValues(store->db_, &opening.values)) {
                    *busy = IsBusy(sqlite3_extended_errcode(store->db_));
                    opening = ReadOnlyOrMemory(file, "cannot read it", settings.busyTimeout);
                    break;
                }
                opening.file = std::move(store);
                opening.reason.clear();
                break;
            }
            store.reset();
            if (!broken) {
                opening = ReadOnlyOrMemory(file, error, settings.busyTimeout);
                break;
            }
            std::string moveError;
            std::optional<fs::path> target = MoveAside(file, &moveError);
            if (!target) {
                opening = Memory(fmt::format("not a valid progress store ({}), and it cannot be moved aside: {}",
                                             error, moveError));
                break;
            }
            Log::Warning("{}: not a valid progress store ({}); moved it aside as {} and started a fresh store", path,
                         error, target->filename().string());
        }
    }
    ::close(lockFd); // drops the lock
    return opening;
}

bool StoreFile::Connect(std::string* error, bool* broken, bool* busy) {
    Close();
    int code = sqlite3_open_v2(file_.c_str(), &db_, kOpenFlags, nullptr);
    if (code != SQLITE_OK) {
        *error = std::string("cannot open it: ") + sqlite3_errstr(code);
        return false;
    }
    if (!ConnectChecked(error, broken)) {
        if (busy) *busy = IsBusy(sqlite3_extended_errcode(db_));
        return false;
    }
    return true;
}

bool StoreFile::ConnectChecked(std::string* error, bool* broken) {
    sqlite3_busy_timeout(db_, static_cast<int>(settings_.busyTimeout.count()));
    if (sqlite3_db_readonly(db_, "main") == 1) {
        *error = "it is read-only";
        return false;
    }
    if (std::optional<Problem> problem = CheckIntegrity(db_)) {
        *error = problem->text;
        if (broken) *broken = problem->broken;
        return false;
    }
    bool wal = settings_.journal == StoreJournal::Wal;
    QueryResult journal = QueryRow(db_, wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
    if (journal.code != SQLITE_OK || journal.row.empty() || journal.row[0] != (wal ? "wal" : "delete")) {
        *error = "cannot set its journal: " + (journal.error.empty() ? std::string("refused") : journal.error);
        return false;
    }
    if (auto failed = Exec(db_, settings_.sync == StoreSync::Full ? "PRAGMA synchronous=FULL"
                                                                  : "PRAGMA synchronous=NORMAL")) {
        *error = "cannot set its durability: " + *failed;
        return false;
    }
    // The bounds are the table's own (CHECK): an Add saturates instead of failing the commit.
    static constexpr const char* kSql[] = {
        "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
        ("INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET "
         "value = max(-2147483648, min(2147483647, prefs.value + excluded.value))"),
        "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = max(prefs.value, excluded.value)",
    };
    static constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
    for (size_t i = 0; i < set_.size(); ++i) {
        if (sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &set_[i], nullptr) != SQLITE_OK) {
            *error = "cannot prepare its queries: " + std::string(sqlite3_errmsg(db_));
            return false;
        }
    }
    if (sqlite3_prepare_v3(db_, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr) != SQLITE_OK) {
        *error = "cannot prepare its queries: " + std::string(sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

void StoreFile::Close() {
    for (sqlite3_stmt*& statement : set_) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    sqlite3_finalize(delete_);
    delete_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void StoreFile::Reopen() {
    std::string ignored; // the next commit says what is wrong
    Connect(&ignored, nullptr);
}

std::optional<std::string> StoreFile::Commit(const std::vector<StoreChange>& changes) {
    if (!set_.back() || !delete_) {
        std::string error;
        if (!Connect(&error, nullptr)) return error;
    }
    if (auto error = Exec(db_, "BEGIN IMMEDIATE")) return error;
    for (const StoreChange& change : changes) {
        sqlite3_stmt* statement = change.value ? set_[static_cast<size_t>(change.op)] : delete_;
        // Keys only ever reach SQLite as bound parameters. An empty key may
        // carry a null pointer, which SQLite would bind as NULL.
        const std::string& key = change.key;
        sqlite3_bind_text64(statement, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (change.value) sqlite3_bind_int(statement, 2, *change.value);
        int code = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (code != SQLITE_DONE) {
            std::string error = sqlite3_errmsg(db_);
            Exec(db_, "ROLLBACK");
            return error;
        }
    }
    if (auto error = Exec(db_, "COMMIT")) {
        Exec(db_, "ROLLBACK");
        return error;
    }
    return std::nullopt;
}

} // namespace kb
