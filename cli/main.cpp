#include <csignal>
#include <iostream>

#include "cli/opener.h"
#include "cli/run.h"

#ifdef _WIN32
#include <cwchar>

#include "pdf/win32.h"

namespace {

// Arguments come as UTF-16 and go on as UTF-8, whatever the ANSI code page
// is, so that every name the user typed reaches the save unchanged.
std::string utf8(const wchar_t* arg)
{
    const int wide = static_cast<int>(std::wcslen(arg));
    if (wide == 0) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, arg, wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, arg, wide, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // The messages are UTF-8; a console shows them as such.
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(utf8(argv[i]));
    }
    return runcli(args, std::cout, std::cerr, openwithviewer);
}
#else
int main(int argc, char** argv)
{
    // A reader that goes away (tarvelin-cli all | head -1) must not stop the
    // papers: the failed write is noticed and reported at the end instead.
    std::signal(SIGPIPE, SIG_IGN);
    descriptorbuf outbuf(1);
    descriptorbuf errbuf(2);
    std::ostream out(&outbuf);
    std::ostream err(&errbuf);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return runcli(args, out, err, openwithviewer);
}
#endif
