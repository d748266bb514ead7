#include "cli/opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>

extern char** environ;

const char* const viewerhint = "is xdg-open installed?";

bool openwithviewer(const std::string& path)
{
    std::string program = "xdg-open";
    // xdg-open reads "-x.pdf" as an option and "mailto:x.pdf" as an address;
    // a relative path written from "./" is neither and names the same file.
    std::string argument = !path.empty() && path.front() == '/' ? path : "./" + path;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // The tool ignores SIGPIPE for itself; the viewer gets the usual default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (started != 0) {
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
