#include <csignal>
#include <iostream>

#include "cli/opener.h"
#include "cli/run.h"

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
