#pragma once
// Faults found in content files, each as `file:line:column: message` with
// 1-based line and column. A loader collects every fault of a file before it
// gives up, so a designer sees them all at once.
#include <string>
#include <string_view>
#include <vector>

namespace kb {

struct Diagnostic {
    std::string file;
    int line = 0;   ///< 1-based; 0 when the fault is the file's as a whole
    int column = 0; ///< 1-based
    std::string message;

    /// `file:line:column: message` (or `file: message` without a position).
    std::string Format() const;
};

class Diagnostics {
public:
    void Error(std::string file, int line, int column, std::string message);
    /// A fault of the whole file (missing, unreadable).
    void Error(std::string file, std::string message) { Error(std::move(file), 0, 0, std::move(message)); }

    const std::vector<Diagnostic>& All() const { return items_; }
    bool Empty() const { return items_.empty(); }
    size_t Count() const { return items_.size(); }
    /// Faults of one file, in the order of their position in it.
    std::vector<Diagnostic> Of(std::string_view file) const;
    /// Appends another list (keeps its order).
    void Append(const Diagnostics& other);
    /// Sorts by file, then position; faults at one position keep their order.
    void Sort();
    /// Every fault as one error line of the log.
    void LogAll() const;

private:
    std::vector<Diagnostic> items_;
};

} // namespace kb
