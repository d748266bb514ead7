#include "web/service.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>

#include "papers/papers.h"
#include "web/assets.h"
#include "web/document.h"
#include "web/page.h"
#include "web/settings.h"

namespace tarvelin::web {

namespace {

using headerlist = std::vector<std::pair<std::string, std::string>>;

// Said on every answer; the page adds its Content-Security-Policy.
void securityheaders(webresponse& response)
{
    response.headers.insert(response.headers.end(),
                            {{"X-Content-Type-Options", "nosniff"},
                             {"Referrer-Policy", "no-referrer"},
                             {"X-Frame-Options", "DENY"},
                             {"Cross-Origin-Opener-Policy", "same-origin"},
                             {"Cross-Origin-Resource-Policy", "same-origin"},
                             {"Permissions-Policy", "camera=(), microphone=(), geolocation=()"}});
}

// Nothing but the page's own script, style sheet and the previews it makes.
constexpr const char* pagepolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";
// A document opened on its own runs nothing and loads nothing.
constexpr const char* documentpolicy = "default-src 'none'; style-src 'unsafe-inline'; sandbox";

webresponse plain(int status, std::string text)
{
    webresponse response;
    response.status = status;
    response.headers = {{"Content-Type", "text/plain; charset=utf-8"},
                        {"Cache-Control", "no-store"}};
    response.body = std::move(text) + "\n";
    return response;
}

// 64-bit FNV-1a: stable across builds and systems, which std::hash is not.
std::uint64_t fnv1a(std::string_view text, std::uint64_t hash = 14695981039346656037ULL)
{
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string hex16(std::uint64_t value)
{
    constexpr std::string_view digits = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = digits[value & 0xF];
        value >>= 4;
    }
    return out;
}

// Equal settings, release and date give equal bytes, so the tag of the
// bytes can be made from those without drawing them. Two hashes seeded
// apart make a 128-bit tag.
std::string entitytag(std::string_view format, const std::vector<std::string>& arguments,
                      const serviceconfig& config)
{
    std::string key =
        std::string(TARVELIN_VERSION) + '\0' + config.epoch + '\0' + std::string(format);
    for (const std::string& a : arguments) {
        key += '\0';
        key += a;
    }
    return "\"" + hex16(fnv1a(key)) + hex16(fnv1a(key, fnv1a("tarvelin-web"))) + "\"";
}

// If-None-Match compares weakly: W/"x" matches "x", and * matches anything.
bool matches(std::string_view ifnonematch, std::string_view tag)
{
    while (!ifnonematch.empty()) {
        const std::size_t comma = ifnonematch.find(',');
        std::string_view one = ifnonematch.substr(0, comma);
        ifnonematch =
            comma == std::string_view::npos ? std::string_view() : ifnonematch.substr(comma + 1);
        while (!one.empty() && (one.front() == ' ' || one.front() == '\t')) {
            one.remove_prefix(1);
        }
        while (!one.empty() && (one.back() == ' ' || one.back() == '\t')) {
            one.remove_suffix(1);
        }
        if (one.rfind("W/", 0) == 0) {
            one.remove_prefix(2);
        }
        if (one == "*" || one == tag) {
            return true;
        }
    }
    return false;
}

// A file name for Content-Disposition: the tool's own, with anything that
// is not plainly safe in a header made an underscore.
std::string dispositionname(std::string name)
{
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) != 0 || c == '.' || c == '-' || c == '_')) {
            c = '_';
        }
    }
    return name;
}

webresponse document(const std::string& query, outputformat format, const webrequest& request,
                     const serviceconfig& config)
{
    const papersettings settings = readsettings(query);
    const std::string_view extension = format == outputformat::pdf ? "pdf" : "svg";
    const std::string tag = entitytag(extension, settings.arguments, config);
    webresponse response;
    response.headers = {
        {"Content-Type", format == outputformat::pdf ? "application/pdf" : "image/svg+xml"},
        {"ETag", tag},
        {"Cache-Control", "public, max-age=31536000, immutable"},
    };
    if (format == outputformat::svg) {
        response.headers.emplace_back("Content-Security-Policy", documentpolicy);
    }
    if (matches(request.ifnonematch, tag)) {
        response.status = 304;
        return response;
    }
    response.body = drawdocument(settings.job, format);
    response.headers.emplace_back(
        "Content-Disposition",
        "attachment; filename=\"" + dispositionname(documentname(settings.job, format)) + "\"");
    return response;
}

std::string jsonstring(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            constexpr std::string_view digits = "0123456789abcdef";
            out += "\\u00";
            out += digits[u >> 4];
            out += digits[u & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The papers and the settings, for scripts.
webresponse paperlist()
{
    std::string json = "{\"papers\":[";
    bool first = true;
    const auto add = [&](const paperkind& paper) {
        json += first ? "" : ",";
        first = false;
        json += "{\"name\":" + jsonstring(paper.name) + ",\"file\":" + jsonstring(paper.filename) +
                ",\"title\":{\"en\":" + jsonstring(paper.englishtitle) +
                ",\"nl\":" + jsonstring(paper.dutchtitle) +
                "},\"description\":" + jsonstring(paper.description) +
                ",\"decadescales\":" + std::to_string(paper.decadescales());
        json += ",\"options\":[";
        bool firstoption = true;
        for (const std::string_view name : papersettingsof(paper)) {
            json += (firstoption ? "" : ",") + jsonstring(name);
            firstoption = false;
        }
        json += "]";
        if (paper.decadescales() > 0) {
            json += ",\"decades\":{\"across\":" + std::to_string(paper.decades.across) +
                    ",\"up\":" + std::to_string(paper.decades.up) + "}";
        }
        json += "}";
    };
    for (const paperkind& paper : everypaper()) {
        add(paper);
    }
    add(calibrationpage());
    json += "],\"sizes\":[";
    first = true;
    for (const namedsize& size : namedsizes()) {
        json += (first ? "" : ",") + jsonstring(size.name);
        first = false;
    }
    json += "],\"decades\":{\"fewest\":" + std::to_string(fewestdecades) +
            ",\"most\":" + std::to_string(mostdecades) +
            "},\"settings\":[\"paper\",\"color\",\"size\",\"margin\",\"measured\",\"decades\","
            "\"perinch\",\"pitch\",\"dot\",\"zero\",\"admittance\",\"titles\",\"lang\"],"
            "\"formats\":[\"pdf\",\"svg\"]}\n";
    webresponse response;
    response.headers = {{"Content-Type", "application/json"}, {"Cache-Control", "no-cache"}};
    response.body = std::move(json);
    return response;
}

webresponse asset(std::string_view type, std::string_view bytes, const webrequest& request)
{
    webresponse response;
    const std::string tag = "\"" + hex16(fnv1a(bytes, fnv1a(TARVELIN_VERSION))) + "\"";
    response.headers = {
        {"Content-Type", std::string(type)}, {"ETag", tag}, {"Cache-Control", "no-cache"}};
    if (matches(request.ifnonematch, tag)) {
        response.status = 304;
        return response;
    }
    response.body = bytes;
    return response;
}

webresponse route(const webrequest& request, const serviceconfig& config)
{
    const std::size_t mark = request.target.find('?');
    const std::string path = request.target.substr(0, mark);
    const std::string query = mark == std::string::npos ? "" : request.target.substr(mark + 1);
    const bool known = path == "/" || path == "/paper.pdf" || path == "/paper.svg" ||
                       path == "/papers" || path == "/healthz" || path == "/tarvelin.css" ||
                       path == "/tarvelin.js" || path == "/tarvelin.svg";
    if (!known) {
        return plain(404, "no such page");
    }
    if (request.method != "GET" && request.method != "HEAD") {
        webresponse response = plain(405, "only GET and HEAD");
        response.headers.emplace_back("Allow", "GET, HEAD");
        return response;
    }
    if (path == "/paper.pdf") {
        return document(query, outputformat::pdf, request, config);
    }
    if (path == "/paper.svg") {
        return document(query, outputformat::svg, request, config);
    }
    if (path == "/papers") {
        return paperlist();
    }
    if (path == "/healthz") {
        return plain(200, "ok");
    }
    if (path == "/tarvelin.css") {
        return asset("text/css; charset=utf-8", stylesheet(), request);
    }
    if (path == "/tarvelin.js") {
        return asset("text/javascript; charset=utf-8", script(), request);
    }
    if (path == "/tarvelin.svg") {
        return asset("image/svg+xml", icon(), request);
    }
    webresponse response;
    response.headers = {{"Content-Type", "text/html; charset=utf-8"},
                        {"Cache-Control", "no-cache"},
                        {"Vary", "Accept-Language"},
                        {"Content-Security-Policy", pagepolicy}};
    response.body = pagehtml(query, request.acceptlanguage);
    return response;
}

}  // namespace

std::string webresponse::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (std::equal(key.begin(), key.end(), name.begin(), name.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return value;
        }
    }
    return "";
}

std::string pagelanguage(std::string_view acceptlanguage, std::string_view chosen)
{
    if (chosen == "nl" || chosen == "en") {
        return std::string(chosen);
    }
    // The highest weight wins; among equal weights the first named.
    std::string best = "en";
    double bestweight = 0;
    while (!acceptlanguage.empty()) {
        const std::size_t comma = acceptlanguage.find(',');
        std::string_view item = acceptlanguage.substr(0, comma);
        acceptlanguage =
            comma == std::string_view::npos ? std::string_view() : acceptlanguage.substr(comma + 1);
        double weight = 1;
        if (const std::size_t semi = item.find(';'); semi != std::string_view::npos) {
            std::string_view parameter = item.substr(semi + 1);
            item = item.substr(0, semi);
            while (!parameter.empty() && parameter.front() == ' ') {
                parameter.remove_prefix(1);
            }
            if (parameter.rfind("q=", 0) == 0) {
                const std::string number(parameter.substr(2, 5));
                char* end = nullptr;
                weight = std::strtod(number.c_str(), &end);
                if (end == number.c_str() || !(weight >= 0 && weight <= 1)) {
                    weight = 0;
                }
            }
        }
        while (!item.empty() && item.front() == ' ') {
            item.remove_prefix(1);
        }
        std::string tag(item.substr(0, 2));
        std::transform(tag.begin(), tag.end(), tag.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const bool language = item.size() == 2 || (item.size() > 2 && item[2] == '-');
        if (language && (tag == "nl" || tag == "en") && weight > bestweight) {
            best = tag;
            bestweight = weight;
        }
    }
    return best;
}

webresponse respond(const webrequest& request, const serviceconfig& config)
{
    webresponse response;
    try {
        response = route(request, config);
    } catch (const badrequest& e) {
        response = plain(400, e.what());
    } catch (const std::bad_alloc&) {
        response = plain(503, "out of memory; try again");
    } catch (const std::exception& e) {
        // Drawing fails only on a broken environment; the service says so
        // rather than pretending the request was at fault.
        response = plain(503, std::string("cannot draw the paper: ") + e.what());
    }
    securityheaders(response);
    return response;
}

}  // namespace tarvelin::web
