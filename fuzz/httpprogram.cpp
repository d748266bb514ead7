#include "fuzz/httpprogram.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "web/http.h"

using namespace tarvelin::web;

namespace {

[[noreturn]] void fail(const char* what, std::string_view head)
{
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(head.size()), head.data());
    std::abort();
}

const serviceconfig config{.epoch = "0"};

bool within(std::string_view part, std::string_view whole)
{
    return part.empty() || (part.data() >= whole.data() &&
                            part.data() + part.size() <= whole.data() + whole.size());
}

bool hasbreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

void runhttpprogram(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view head(bytes);
    const auto request = readplainrequest(head);
    if (!request) {
        return;
    }
    if ((request->method != "GET" && request->method != "HEAD") || request->target.empty() ||
        request->target.front() != '/' || head.size() < 4 ||
        head.substr(head.size() - 4) != "\r\n\r\n") {
        fail("a head read that is no plain GET or HEAD", head);
    }
    for (const std::string_view part :
         {request->method, request->target, request->acceptlanguage, request->ifnonematch}) {
        if (!within(part, head) || hasbreak(part)) {
            fail("a part of the head outside it, or with a line break", head);
        }
    }
    if (request->target.find_first_of(" \t") != std::string_view::npos) {
        fail("a target with a space", head);
    }
    const webresponse response = respond({.method = std::string(request->method),
                                          .target = std::string(request->target),
                                          .acceptlanguage = std::string(request->acceptlanguage),
                                          .ifnonematch = std::string(request->ifnonematch)},
                                         config);
    for (const bool close : {false, true}) {
        const auto answer = answerhead(response, request->method == "HEAD", close, keepalive{});
        if (!answer) {
            continue;
        }
        const std::string_view text(*answer);
        if (text.rfind("HTTP/1.1 ", 0) != 0 || text.find("\r\n\r\n") != text.size() - 4) {
            fail("an answer's head that is not one head", head);
        }
        // Every line ends in CRLF, and no bare CR or LF is in one.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            if (end == std::string_view::npos || hasbreak(text.substr(at, end - at))) {
                fail("a bare line break in an answer's head", head);
            }
            at = end + 2;
        }
        const std::string length =
            "\r\nContent-Length: " +
            std::to_string(response.status == 304 ? 0 : response.body.size()) + "\r\n";
        const std::size_t found = text.find(length);
        if (found == std::string_view::npos ||
            text.find("Content-Length:", found + length.size()) != std::string_view::npos) {
            fail("an answer's head without the body's one length", head);
        }
        if ((text.find("\r\nConnection: close\r\n") != std::string_view::npos) != close) {
            fail("an answer's head that does not say whether the connection closes", head);
        }
    }
}
