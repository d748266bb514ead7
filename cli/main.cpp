#include <iostream>

#include "cli/opener.h"
#include "cli/run.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return runcli(args, std::cout, std::cerr, openwithviewer);
}
