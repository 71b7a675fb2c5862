/*
 * Collects content faults in a flat list that callers can filter by file, sort and write to the
 * log. Faults stay in the order they were reported until Sort is called.
 */
#include "engine/content/diagnostics.h"

#include "engine/core/log.h"

#include <algorithm>
#include <tuple>

namespace kb {

std::string Diagnostic::Format() const {
    if (line <= 0) return fmt::format("{}: {}", file, message);
    return fmt::format("{}:{}:{}: {}", file, line, column, message);
}

void Diagnostics::Error(std::string file, int line, int column, std::string message) {
    items_.push_back({std::move(file), line, column, std::move(message)});
}

std::vector<Diagnostic> Diagnostics::Of(std::string_view file) const {
    std::vector<Diagnostic> out;
    for (const Diagnostic& d : items_)
        if (d.file == file) out.push_back(d);
    // A stable sort keeps faults at the same line and column in the order they were reported.
    std::stable_sort(out.begin(), out.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return std::tie(a.line, a.column) < std::tie(b.line, b.column); });
    return out;
}

void Diagnostics::Append(const Diagnostics& other) { items_.insert(items_.end(), other.items_.begin(), other.items_.end()); }

void Diagnostics::Sort() {
    std::stable_sort(items_.begin(), items_.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
    });
}

void Diagnostics::LogAll() const {
    for (const Diagnostic& d : items_) Log::Error("{}", d.Format());
}

} // namespace kb
