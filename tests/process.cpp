/*
 * Runs a program as a child process, with its output going to temporary files, and reports how it
 * ended. The constructor creates the files, opens the descriptors and forks. Either wait() or
 * running() may reap the child; whichever does so stores status and sets pid to -1. out() and
 * err() read the files at the moment of the call, so the text is final only once the child has
 * ended.
 */
#include "process.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "testutil.h"

namespace testutil {

namespace {

std::string capturefile(const char* what)
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("tarvelin-" + std::string(what) + "-XXXXXX"))
            .string();
    // mkstemp fills in the XXXXXX in place, so pattern then holds the name of the created file.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    ::close(fd);
    return pattern;
}

}  // namespace

childprocess::childprocess(const std::vector<std::string>& argv, const processoptions& options)
    : outpath(capturefile("out")), errpath(capturefile("err"))
{
    // args owns the writable strings that cargs points into, so it must outlive the execv call.
    std::vector<std::string> args = argv;
    std::vector<char*> cargs;
    for (std::string& a : args) {
        cargs.push_back(a.data());
    }
    cargs.push_back(nullptr);
    int outfd = -1;
    if (options.stdoutto.empty()) {
        outfd = ::open(outpath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } else if (options.stdoutto == "closed pipe") {
        int ends[2];
        // With the read end closed before the fork, the child's first write raises SIGPIPE, or
        // fails with EPIPE if that is ignored.
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            ::close(ends[0]);
            outfd = ends[1];
        }
    } else if (options.stdoutto == "closed") {
        outfd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);  // a stand-in, closed in the child
    } else {
        outfd = ::open(options.stdoutto.c_str(), O_WRONLY | O_CLOEXEC);
    }
    const int errfd = ::open(errpath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (outfd < 0 || errfd < 0) {
        throw std::runtime_error("cannot open the capture files");
    }
    pid = ::fork();
    if (pid == 0) {
        // A program started from a shell gets SIGPIPE at its default.
        ::signal(SIGPIPE, SIG_DFL);
        // Only calls that are safe after fork from here on.
        if (::dup2(outfd, 1) < 0 || ::dup2(errfd, 2) < 0) {
            ::_exit(125);
        }
        // The /dev/null descriptor let dup2 succeed; after this close, writes to descriptor 1 fail
        // with EBADF.
        if (options.stdoutto == "closed") {
            ::close(1);
        }
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) {
            ::_exit(125);
        }
        // putenv keeps the pointer itself, which stays valid because options lives until execv.
        for (const std::string& e : options.environment) {
            ::putenv(const_cast<char*>(e.c_str()));
        }
        if (options.sizelimit) {
            const rlimit limit{static_cast<rlim_t>(*options.sizelimit),
                               static_cast<rlim_t>(*options.sizelimit)};
            // Ignored, SIGXFSZ stays ignored across exec: a write past the
            // limit then fails with EFBIG instead of killing the program.
            ::signal(SIGXFSZ, options.sizesignal ? SIG_DFL : SIG_IGN);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                ::_exit(125);
            }
        }
        // The uid goes last, since giving up root first would make setgroups and setgid fail.
        if (options.plainuser && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(125);
        }
        ::execv(cargs[0], cargs.data());
        ::_exit(127);
    }
    ::close(outfd);
    ::close(errfd);
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
}

childprocess::~childprocess()
{
    // Blocks until the child exits.
    if (pid > 0) {
        wait();
    }
    ::unlink(outpath.c_str());
    ::unlink(errpath.c_str());
}

int childprocess::wait()
{
    if (pid > 0) {
        int raw = 0;
        while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
        }
        // Exit code 3 gives 3, death by a signal gives -1.
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        pid = -1;
    }
    return status;
}

bool childprocess::running()
{
    if (pid <= 0) {
        return false;
    }
    int raw = 0;
    const pid_t done = ::waitpid(pid, &raw, WNOHANG);
    if (done == pid) {
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        pid = -1;
        return false;
    }
    // Zero means the child is still running.
    return done == 0 || errno == EINTR;
}

std::string childprocess::out() const
{
    return readfile(outpath);
}

std::string childprocess::err() const
{
    return readfile(errpath);
}

}  // namespace testutil
