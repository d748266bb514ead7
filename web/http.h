// The plainest requests read and answered without the HTTP library: a GET
// or HEAD in HTTP/1.1 with nothing but ordinary headers, which is nearly
// every request the service gets. Anything else (a body, a range, an
// expectation, an escape in a header, an odd line) is left to the library,
// and an answer written here is byte for byte the one the library writes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "web/service.h"

namespace tarvelin::web {

struct plainrequest {
    std::string_view method;  // "GET" or "HEAD"
    std::string_view target;
    std::string_view acceptlanguage;
    std::string_view ifnonematch;
    bool close = false;  // Connection: close
};

// The head of one request, from its first byte to past its empty line; the
// views point into it. Nothing when the library is to read it.
std::optional<plainrequest> readplainrequest(std::string_view head);

struct keepalive {
    long timeout = 5;  // seconds, as the Keep-Alive header says them
    std::size_t most = 100;
};

// The status line and headers of the answer, as the library writes them:
// the headers in its order (by name, ignoring case), Content-Type and
// Content-Length (none of the first on a 304), Keep-Alive or Connection:
// close, and Accept-Ranges for a HEAD. Nothing for a status it has no
// words for, which the library is then to answer.
std::optional<std::string> answerhead(const webresponse& response, bool headmethod, bool close,
                                      const keepalive& alive);

}  // namespace tarvelin::web
