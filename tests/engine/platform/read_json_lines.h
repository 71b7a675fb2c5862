#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kb {

/// Every line of a JSON-lines file, parsed; a line that is not JSON reads as
/// a string holding its text, so a test shows it instead of stopping.
inline std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> records;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
        records.push_back(record.is_discarded() ? nlohmann::json(line) : record);
    }
    return records;
}

} // namespace kb
