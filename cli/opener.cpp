#include "cli/opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

const char* const viewerhint = "is xdg-open installed?";

bool openwithviewer(const std::string& path)
{
    std::string program = "xdg-open";
    // xdg-open reads "-x.pdf" as an option and "mailto:x.pdf" as an address;
    // a relative path written from "./" is neither and names the same file.
    std::string argument = !path.empty() && path.front() == '/' ? path : "./" + path;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
