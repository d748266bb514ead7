#include "cli/opener.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <system_error>

const char* const viewerhint = "is a program for PDF files installed?";

bool openwithviewer(const std::string& path)
{
    // The program the user has chosen for PDF files, given the whole path so
    // that nothing depends on this process's current folder.
    std::error_code ec;
    const std::filesystem::path file =
        std::filesystem::absolute(std::filesystem::path(std::u8string(path.begin(), path.end())), ec);
    if (ec) {
        return false;
    }
    const std::wstring wide = file.wstring();
    // Values above 32 mean success; the cast is the documented way to read them.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}
