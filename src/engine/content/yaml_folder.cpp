/*
 * Lists one folder's content files in a fixed order and reports as a fault whatever else it finds
 * there, apart from hidden entries. A bad entry does not stop the walk, so one call can report
 * several.
 */
#include "engine/content/yaml_folder.h"

#include "engine/content/text_file.h"

#include <algorithm>
#include <optional>

namespace kb {

namespace fs = std::filesystem;

std::vector<fs::path> YamlFilesIn(const fs::path& dir, FolderPresence presence, Diagnostics& faults) {
    std::vector<fs::path> files;
    std::error_code ec;
    const fs::file_status folder = fs::status(dir, ec);
    if (!fs::exists(folder)) {
        // A missing optional folder is no fault and gives an empty list.
        if (presence == FolderPresence::Required)
            faults.Error(dir.string(), ec && ec != std::errc::no_such_file_or_directory
                                           ? "cannot look at the folder: " + ec.message()
                                           : "the content needs this folder");
        return files;
    }
    if (!fs::is_directory(folder)) {
        faults.Error(dir.string(), "is not a folder");
        return files;
    }
    fs::directory_iterator it(dir, ec);
    if (ec) {
        faults.Error(dir.string(), "cannot read the folder: " + ec.message());
        return files;
    }
    // A failed step leaves the iterator at its end, with ec saying why.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path path = it->path();
        const std::string name = path.filename().string();
        if (name.starts_with(".")) continue; // hidden files (an editor's, a VCS's) are no content
        std::error_code statusError;
        // A folder named `x.yaml` is left to FileFault, which has its own words for it.
        // `statusError` can be dropped, because FileFault looks at the path again and words the
        // failure.
        if (fs::is_directory(path, statusError) && path.extension() != ".yaml") {
            faults.Error(path.string(), "content folders hold no folders");
        } else if (std::optional<std::string> fault = FileFault(path)) {
            faults.Error(path.string(), *fault);
        } else if (path.extension() != ".yaml") {
            faults.Error(path.string(), "is not a .yaml file; this folder holds only content files");
        } else {
            files.push_back(path);
        }
    }
    if (ec) faults.Error(dir.string(), "cannot read the folder: " + ec.message());
    // The order of a directory iterator is unspecified; sorting makes the result, and what callers
    // do with it, the same on each run.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace kb
