// Starting a program directly (no shell between), with its own folder,
// environment additions, user and limits, and collecting what it said.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace testutil {

struct processoptions {
    std::string cwd;                       // empty: the test's own
    std::vector<std::string> environment;  // NAME=value, added to the test's own
    bool plainuser = false;                // when root, run as nobody, so permission bits apply
    std::optional<long> sizelimit;         // bytes; writes past it fail as on a full disk
    // Standard output: captured when empty; else "closed pipe" for a pipe
    // whose reader has gone, "closed" for none at all, or a path opened for
    // writing (such as /dev/full).
    std::string stdoutto{};
    bool sizesignal = false;  // with sizelimit: SIGXFSZ left at its default, which ends a program
};

class childprocess {
public:
    // argv[0] is the program's path; it is not searched on PATH.
    childprocess(const std::vector<std::string>& argv, const processoptions& options = {});
    ~childprocess();
    childprocess(const childprocess&) = delete;
    childprocess& operator=(const childprocess&) = delete;

    // Exit status, or -1 when the program did not exit normally.
    int wait();
    // True while the program has not yet exited.
    bool running();
    // What it wrote to standard output and standard error (after wait).
    [[nodiscard]] std::string out() const;
    [[nodiscard]] std::string err() const;

private:
    std::string outpath;
    std::string errpath;
    pid_t pid = -1;
    int status = -1;
};

}  // namespace testutil
