// A private folder under the system's temporary folder (TMPDIR; %TEMP% on Windows), removed
// with all it holds. Its paths are UTF-8 with "/" separators.
#pragma once

#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Root() const { return path_; }

    // Every entry of the folder, sorted: shows leftover journals and temporary files.
    std::vector<std::string> Entries() const;

private:
    std::string path_;
};
