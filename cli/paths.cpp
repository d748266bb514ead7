#include "cli/paths.h"

#include <filesystem>

namespace {

std::filesystem::path frombytes(const std::string& s)
{
    return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

}  // namespace

std::string joinpath(const std::string& dir, const std::string& name)
{
    const std::u8string joined = (frombytes(dir) / frombytes(name)).u8string();
    return {joined.begin(), joined.end()};
}
