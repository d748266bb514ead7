// tarvelin-web's network side: one event loop per core accepts and owns its
// connections, so that a worker only ever draws and no client, however
// slow, holds one; cpp-httplib reads and writes all but the plainest
// requests.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "web/service.h"

namespace tarvelin::web {

struct serverlimits {
    std::size_t workers = 16;        // event loops, each drawing one answer at a time
    std::size_t connections = 1024;  // open at once, waiting ones included; more get 503
    std::chrono::milliseconds requesttime{5000};    // to send one whole request
    std::chrono::milliseconds responsetime{10000};  // to take one whole response
    std::size_t requestbytes = 16384;               // request line, headers and any body
    std::size_t requestsperconnection = 100;
};

// Where to listen: "127.0.0.1:8080", "[::1]:8080", "localhost:0". Throws
// std::invalid_argument naming the text.
struct listenaddress {
    std::string host;
    int port = 0;
};
listenaddress parselisten(const std::string& text);

class webserver {
public:
    webserver(const serviceconfig& config, const serverlimits& limits);
    ~webserver();
    webserver(const webserver&) = delete;
    webserver& operator=(const webserver&) = delete;

    // The port bound (the one chosen when port 0 was asked for); throws
    // std::runtime_error with the system's reason when binding fails.
    int bind(const listenaddress& address);
    // Serves until stop(); false when the listening socket failed.
    bool run();
    void stop();

private:
    struct impl;
    std::unique_ptr<impl> self;
};

}  // namespace tarvelin::web
