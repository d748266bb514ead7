#include "web/http.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace tarvelin::web {

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool samename(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// A header name: letters, digits and the few marks HTTP allows in a token.
bool token(std::string_view name)
{
    if (name.empty()) {
        return false;
    }
    constexpr std::string_view marks = "!#$&'*+-.^_`|~";
    return std::all_of(name.begin(), name.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               marks.find(c) != std::string_view::npos;
    });
}

// Printable ASCII, spaces and tabs; no escape, which the library would
// decode in a header.
bool plainvalue(std::string_view value)
{
    return std::all_of(value.begin(), value.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 0x20 && u < 0x7F && c != '%') || c == '\t';
    });
}

// A target the library takes as it is: a path and a query of printable
// ASCII, and short enough not to be a 414.
bool plaintarget(std::string_view target)
{
    return !target.empty() && target.front() == '/' && target.size() <= 4096 &&
           std::all_of(target.begin(), target.end(), [](char c) {
               const auto u = static_cast<unsigned char>(c);
               return u > 0x20 && u < 0x7F && c != '#';
           });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The headers by which the library would do more than read them.
constexpr std::array<std::string_view, 7> librarys = {
    "Content-Length", "Transfer-Encoding", "Expect",    "Range",
    "Content-Type",   "Content-Encoding",  "Connection"};

const char* reason(int status)
{
    switch (status) {
        case 200:
            return "OK";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 503:
            return "Service Unavailable";
        default:
            return nullptr;
    }
}

}  // namespace

std::optional<plainrequest> readplainrequest(std::string_view head)
{
    plainrequest request;
    std::size_t eol = head.find("\r\n");
    if (eol == std::string_view::npos || eol > 4200) {
        return std::nullopt;
    }
    const std::string_view line = head.substr(0, eol);
    const std::size_t first = line.find(' ');
    const std::size_t second = line.rfind(' ');
    if (first == std::string_view::npos || first == second ||
        line.substr(second + 1) != "HTTP/1.1") {
        return std::nullopt;
    }
    request.method = line.substr(0, first);
    request.target = line.substr(first + 1, second - first - 1);
    if ((request.method != "GET" && request.method != "HEAD") || !plaintarget(request.target)) {
        return std::nullopt;
    }
    bool language = false;
    bool tag = false;
    std::size_t at = eol + 2;
    for (;;) {
        eol = head.find("\r\n", at);
        if (eol == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view field = head.substr(at, eol - at);
        at = eol + 2;
        if (field.empty()) {
            break;
        }
        const std::size_t colon = field.find(':');
        if (field.size() >= 8192 || colon == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view name = field.substr(0, colon);
        const std::string_view value = trimmed(field.substr(colon + 1));
        if (!token(name) || !plainvalue(value)) {
            return std::nullopt;
        }
        if (samename(name, "Connection")) {
            // Once, and plainly "close" or not.
            if (request.close || value.empty() ||
                std::any_of(value.begin(), value.end(), [](char c) { return c == ','; })) {
                return std::nullopt;
            }
            request.close = value == "close";
            if (!request.close && value != "keep-alive" && value != "Keep-Alive") {
                return std::nullopt;
            }
            continue;
        }
        if (std::any_of(librarys.begin(), librarys.end(),
                        [&](std::string_view n) { return samename(name, n); })) {
            return std::nullopt;
        }
        // The library takes the first of two; both are left to it.
        if (samename(name, "Accept-Language")) {
            if (language) {
                return std::nullopt;
            }
            language = true;
            request.acceptlanguage = value;
        } else if (samename(name, "If-None-Match")) {
            if (tag) {
                return std::nullopt;
            }
            tag = true;
            request.ifnonematch = value;
        }
    }
    if (at != head.size()) {
        return std::nullopt;
    }
    return request;
}

std::optional<std::string> answerhead(const webresponse& response, bool headmethod, bool close,
                                      const keepalive& alive)
{
    const char* const phrase = reason(response.status);
    if (phrase == nullptr) {
        return std::nullopt;
    }
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + phrase + "\r\n";
    std::vector<std::pair<std::string_view, std::string_view>> fields;
    fields.reserve(response.headers.size() + 4);
    const bool notmodified = response.status == 304;
    for (const auto& [name, value] : response.headers) {
        if (name != "Content-Type" || !notmodified) {
            fields.emplace_back(name, value);
        }
    }
    const std::string length = std::to_string(notmodified ? 0 : response.body.size());
    fields.emplace_back("Content-Length", length);
    const std::string lasting =
        "timeout=" + std::to_string(alive.timeout) + ", max=" + std::to_string(alive.most);
    if (close) {
        fields.emplace_back("Connection", "close");
    } else {
        fields.emplace_back("Keep-Alive", lasting);
    }
    if (headmethod) {
        fields.emplace_back("Accept-Ranges", "bytes");
    }
    std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(),
                                            b.first.end(),
                                            [](char x, char y) { return lower(x) < lower(y); });
    });
    for (const auto& [name, value] : fields) {
        head.append(name).append(": ").append(value).append("\r\n");
    }
    head += "\r\n";
    return head;
}

}  // namespace tarvelin::web
