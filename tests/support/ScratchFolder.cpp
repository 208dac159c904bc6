/*
 * Creates a uniquely named folder on construction and removes the folder and all its contents on
 * destruction; files are written and read by plain paths inside it.
 */
#include "ScratchFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zolvane-sim-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place with the name it created, so afterwards pattern holds
    // the folder's real path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a scratch folder");
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchFolder::PathOf(const std::string& name) const { return (m_path / name).string(); }

std::string ScratchFolder::WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    const std::string path = PathOf(name);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string ScratchFolder::ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
