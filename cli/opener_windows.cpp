#include "cli/opener.h"
#include "pdf/win32.h"
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <filesystem>

const char* const viewerhint = "is a program for PDF files installed?";

bool openwithviewer(const std::string& path)
{
    // The program the user has chosen for PDF files, given the whole path so
    // that nothing depends on this process's current folder. The system works
    // the path out itself: std::filesystem here puts \\server\share names on
    // the current drive.
    const std::wstring name =
        std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
    const DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return false;
    }
    std::wstring full(size, L'\0');
    const DWORD n = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    if (n == 0 || n >= size) {
        return false;
    }
    full.resize(n);
    // Values above 32 mean success; the cast is the documented way to read them.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", full.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}
