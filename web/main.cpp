// tarvelin-web: graph paper over HTTP, with a page to choose and preview it.
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pdf/creationdate.h"
#include "pdf/terminaltext.h"
#include "web/server.h"

using namespace tarvelin;

namespace {

const char* const usage =
    "Usage: tarvelin-web [OPTIONS]\n"
    "Serves graph paper over HTTP: a page to choose and preview a paper, and\n"
    "/paper.pdf and /paper.svg with the settings in the address.\n"
    "\n"
    "      --listen HOST:PORT  where to listen (default 127.0.0.1:8080; [::1]:8080 for\n"
    "                          IPv6; port 0 picks a free one and says which)\n"
    "      --workers N         event loops, each drawing one answer at a time (default:\n"
    "                          one per core)\n"
    "      --connections N     connections open at once (default 1024); more get 503\n"
    "  -h, --help              show this help and exit\n"
    "      --version           show the version and exit\n"
    "\n"
    "The documents carry the date SOURCE_DATE_EPOCH (seconds since 1970) when it is\n"
    "set, otherwise that of this release, so that equal settings give equal files.\n"
    "More in the manual: man tarvelin-web\n";

// The date of this release (1.0.0), 2026-12-22 12:00:00 UTC.
constexpr const char* releaseepoch = "1797940800";

std::optional<std::size_t> count(const std::string& text, std::size_t most)
{
    if (text.empty() || text.size() > 7 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const auto n = static_cast<std::size_t>(std::stoul(text));
    if (n == 0 || n > most) {
        return std::nullopt;
    }
    return n;
}

int fail(const std::string& message)
{
    std::cerr << "tarvelin-web: " << terminaltext(message) << "; try 'tarvelin-web --help'\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string listen = "127.0.0.1:8080";
    web::serverlimits limits;
    // One event loop for each core the process may run on: drawing is all
    // computing, so more loops than cores would only take turns.
    cpu_set_t usable;
    CPU_ZERO(&usable);
    limits.workers = ::sched_getaffinity(0, sizeof usable, &usable) == 0
                         ? static_cast<std::size_t>(std::max(1, CPU_COUNT(&usable)))
                         : std::max(1U, std::thread::hardware_concurrency());
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const auto take = [&]() -> std::optional<std::string> {
            if (value) {
                return value;
            }
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            return args[++i];
        };
        if (name == "-h" || name == "--help") {
            std::cout << usage;
            return 0;
        }
        if (name == "--version") {
            std::cout << "tarvelin-web " << TARVELIN_VERSION << '\n';
            return 0;
        }
        if (name == "--listen" || name == "--workers" || name == "--connections") {
            const auto text = take();
            if (!text) {
                return fail("option " + name + " needs a value");
            }
            if (name == "--listen") {
                listen = *text;
                continue;
            }
            const auto n = count(*text, name == "--workers" ? 1024 : 1000000);
            if (!n) {
                return fail("bad count \"" + *text + "\" for " + name);
            }
            (name == "--workers" ? limits.workers : limits.connections) = *n;
            continue;
        }
        return fail("unknown option \"" + args[i] + "\"");
    }

    web::listenaddress address;
    try {
        address = web::parselisten(listen);
    } catch (const std::invalid_argument& e) {
        return fail(e.what());
    }
    // One date for every document of this process, and of every other
    // instance of this release, so that a cache may keep any answer.
    if (std::getenv("SOURCE_DATE_EPOCH") == nullptr) {
        ::setenv("SOURCE_DATE_EPOCH", releaseepoch, 1);
    }
    web::serviceconfig config;
    config.epoch = std::getenv("SOURCE_DATE_EPOCH");
    try {
        static_cast<void>(creationdate());
    } catch (const std::exception& e) {
        std::cerr << "tarvelin-web: " << terminaltext(e.what()) << '\n';
        return 2;
    }

    // A client that goes away must not end the service.
    ::signal(SIGPIPE, SIG_IGN);
    // SIGINT and SIGTERM are waited for by a thread of their own, which stops
    // the server; the workers never see them.
    sigset_t stopsignals;
    sigemptyset(&stopsignals);
    sigaddset(&stopsignals, SIGINT);
    sigaddset(&stopsignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopsignals, nullptr);

    web::webserver server(config, limits);
    int port = 0;
    try {
        port = server.bind(address);
    } catch (const std::exception& e) {
        std::cerr << "tarvelin-web: " << terminaltext(e.what()) << '\n';
        return 1;
    }
    const bool six = address.host.find(':') != std::string::npos;
    std::cout << "tarvelin-web: listening on http://" << (six ? "[" : "") << address.host
              << (six ? "]" : "") << ":" << port << "/" << std::endl;

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopsignals, &signal);
        server.stop();
    });
    const bool ok = server.run();
    // Wakes the waiting thread when the server ended on its own; after a
    // signal it is pending, still blocked, and goes with the process.
    ::kill(::getpid(), SIGTERM);
    stopper.join();
    return ok ? 0 : 1;
}
