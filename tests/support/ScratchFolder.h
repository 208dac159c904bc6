#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with its
// contents when the test ends.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The path of a file in the folder (not created).
    std::string PathOf(const std::string& name) const;
    // Writes the bytes to a file in the folder and returns its path.
    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    // The whole content of a file, as text.
    static std::string ReadFile(const std::string& path);

private:
    std::filesystem::path m_path;
};
