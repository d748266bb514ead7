#include "web/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "web/http.h"

namespace tarvelin::web {

namespace {

using clock = std::chrono::steady_clock;

// What a connection is still to take: the answers' heads and documents as
// they are, each document sent from where it was drawn, never copied.
class outgoing {
public:
    [[nodiscard]] bool empty() const { return first == pieces.size(); }

    // Bytes joined to the last head.
    void append(std::string_view bytes)
    {
        if (!open) {
            pieces.emplace_back();
            open = true;
        }
        pieces.back().append(bytes);
    }

    // A document, taken as it is.
    void add(std::string document)
    {
        if (!document.empty()) {
            pieces.push_back(std::move(document));
            open = false;
        }
    }

    // What is left to send, a few pieces at once; n is filled in.
    iovec* ahead(std::array<iovec, 16>& gather, int& n)
    {
        n = 0;
        for (std::size_t i = first; i < pieces.size() && n < 16; ++i) {
            const std::size_t skip = i == first ? sent : 0;
            gather[static_cast<std::size_t>(n++)] = {pieces[i].data() + skip,
                                                     pieces[i].size() - skip};
        }
        return gather.data();
    }

    void sentbytes(std::size_t n)
    {
        while (n > 0) {
            const std::size_t left = pieces[first].size() - sent;
            if (n < left) {
                sent += n;
                return;
            }
            n -= left;
            sent = 0;
            ++first;
        }
    }

    void clear()
    {
        pieces.clear();
        first = 0;
        sent = 0;
        open = false;
    }

private:
    std::vector<std::string> pieces;
    std::size_t first = 0;  // pieces before it are sent
    std::size_t sent = 0;   // bytes of pieces[first] sent
    bool open = false;      // the last piece is a head, which takes more bytes
};

// One client connection: what it has sent and not yet been answered, what
// it is still to take, and until when it may take its time.
struct connection {
    int fd = -1;
    std::string in;
    outgoing out;
    clock::time_point deadline{};
    std::size_t served = 0;
    bool closing = false;  // close once out is sent
    bool writing = false;  // waiting for room to send, not for a request
    std::string peer;
    int peerport = -1;
    std::string local;
    int localport = -1;
};

void address(int (*get)(int, sockaddr*, socklen_t*), int fd, std::string& ip, int& port)
{
    sockaddr_storage a{};
    socklen_t length = sizeof a;
    if (get(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        return;
    }
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

// One whole request, already received, as the library reads it; what the
// library writes is gathered for the loop to send. Nothing here waits.
class requeststream : public httplib::Stream {
public:
    explicit requeststream(connection& c) : conn(c) {}

    bool is_readable() const override { return used < conn.in.size(); }
    bool is_writable() const override { return true; }

    ssize_t read(char* ptr, std::size_t size) override
    {
        const std::size_t n = std::min(size, conn.in.size() - used);
        if (n == 0) {
            return -1;
        }
        std::memcpy(ptr, conn.in.data() + used, n);
        used += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, std::size_t size) override
    {
        conn.out.append(std::string_view(ptr, size));
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = conn.peer;
        port = conn.peerport;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip = conn.local;
        port = conn.localport;
    }
    socket_t socket() const override { return conn.fd; }

    [[nodiscard]] std::size_t consumed() const { return used; }

private:
    connection& conn;
    std::size_t used = 0;
};

// Where a request's head ends in what has arrived: past its empty line.
std::size_t headend(const std::string& in)
{
    const std::size_t crlf = in.find("\r\n\r\n");
    const std::size_t lf = in.find("\n\n");
    if (crlf == std::string::npos && lf == std::string::npos) {
        return std::string::npos;
    }
    return crlf < lf ? crlf + 4 : lf + 2;
}

constexpr std::string_view busyanswer =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\n"
    "Content-Length: 25\r\nRetry-After: 1\r\nConnection: close\r\n\r\n"
    "too many connections now\n";
constexpr std::string_view toolarge =
    "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\n"
    "Content-Length: 25\r\nConnection: close\r\n\r\n"
    "the request is too large\n";

class server;

// One event loop: it takes new connections from the listening socket it
// shares with the other loops, reads them without waiting, and answers each
// request in turn as soon as its head is complete. A connection stays with
// the loop that took it, so no request is handed between threads.
class eventloop {
public:
    eventloop(server& owner, const serverlimits& limits);
    ~eventloop();
    eventloop(const eventloop&) = delete;
    eventloop& operator=(const eventloop&) = delete;

    void start(int listener);
    // Asks the loop to end, from any thread; join() waits for it.
    void stop();
    void join();

private:
    void run();
    // The events of n connections; true when new connections wait.
    bool handle(const epoll_event* events, int n);
    void settle();
    void acceptsome();
    void listen(bool on);
    // Each false when the connection went.
    bool readable(connection& c);
    bool answer(connection& c);
    bool flush(connection& c);
    void drop(connection& c);
    void expire();
    void watch(connection& c, bool writing);

    server& owner;
    const serverlimits& limits;
    int poller = -1;
    int wake = -1;
    int listener = -1;
    bool listening = false;
    std::unordered_map<int, std::unique_ptr<connection>> connections;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

class server : public httplib::Server {
public:
    server(const serviceconfig& service, const serverlimits& given) : config(service), limits(given)
    {
        set_keep_alive_max_count(limits.requestsperconnection);
        set_keep_alive_timeout(
            std::chrono::duration_cast<std::chrono::seconds>(limits.requesttime).count());
        set_payload_max_length(limits.requestbytes);
        set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            answer(req, res);
            return HandlerResponse::Handled;
        });
        for (std::size_t i = 0; i < limits.workers; ++i) {
            loops.push_back(std::make_unique<eventloop>(*this, limits));
        }
    }

    ~server() override
    {
        stop();
        for (auto& loop : loops) {
            loop->join();
        }
        loops.clear();
        if (const int fd = svr_sock_.exchange(INVALID_SOCKET); fd != INVALID_SOCKET) {
            ::close(fd);
        }
    }
    server(const server&) = delete;
    server& operator=(const server&) = delete;

    int bindto(const listenaddress& address)
    {
        const int port = address.port == 0
                             ? bind_to_any_port(address.host)
                             : (bind_to_port(address.host, address.port) ? address.port : -1);
        if (port < 0) {
            throw std::system_error(
                errno, std::generic_category(),
                "cannot listen on " + address.host + ":" + std::to_string(address.port));
        }
        // The library's own backlog is a handful; a burst of new connections
        // is better queued by the kernel than refused.
        ::listen(svr_sock_, SOMAXCONN);
        return port;
    }

    // The loops take the connections themselves; the library's accepting
    // thread and its thread per connection are not used.
    bool serveall()
    {
        const int fd = svr_sock_;
        if (fd == INVALID_SOCKET) {
            return false;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        for (auto& loop : loops) {
            loop->start(fd);
        }
        for (auto& loop : loops) {
            loop->join();
        }
        return !failed.load();
    }

    void stop()
    {
        for (auto& loop : loops) {
            loop->stop();
        }
    }

    // The listening socket broke: every loop ends, and run() says so.
    void fail()
    {
        failed.store(true);
        stop();
    }

    // A connection just accepted: counted, or false when there are as many
    // as the limit allows already. Only the loop owning a connection counts
    // it in and out, from its accept to its close.
    bool admit()
    {
        if (open.fetch_add(1) >= limits.connections) {
            open.fetch_sub(1);
            return false;
        }
        return true;
    }
    void release() { open.fetch_sub(1); }

    // One request of c whose head, the first end bytes of c.in, is of the
    // plainest kind: answered into c.out without the library. Whether the
    // connection stays open after it, or nothing when the library is to
    // read the request.
    std::optional<bool> servequickly(connection& c, std::size_t end)
    {
        const std::optional<plainrequest> plain =
            readplainrequest(std::string_view(c.in).substr(0, end));
        if (!plain) {
            return std::nullopt;
        }
        webrequest request;
        request.method = plain->method;
        request.target = plain->target;
        request.acceptlanguage = plain->acceptlanguage;
        request.ifnonematch = plain->ifnonematch;
        webresponse response = respond(request, config);
        const bool last = c.served + 1 >= limits.requestsperconnection;
        const bool close = last || plain->close;
        const bool headmethod = plain->method == "HEAD";
        const std::optional<std::string> head = answerhead(response, headmethod, close, alive);
        if (!head) {
            return std::nullopt;
        }
        c.out.append(*head);
        if (!headmethod && response.status != 304) {
            c.out.add(std::move(response.body));
        }
        c.in.erase(0, end);
        ++c.served;
        return !close;
    }

    // One request of c, whose head is in c.in, read and answered by the
    // library into c.out. False when the connection is to close after the
    // answer.
    bool serve(connection& c)
    {
        requeststream stream(c);
        const bool last = c.served + 1 >= limits.requestsperconnection;
        bool closed = false;
        bool body = false;
        const bool ok = process_request(stream, last, closed, [&](httplib::Request& req) {
            // Documents are sent as the tool writes them; compressing is a
            // proxy's choice. A request with a body ends the connection, as
            // the body is not read.
            req.headers.erase("Accept-Encoding");
            const std::string length = req.get_header_value("Content-Length");
            body = req.has_header("Transfer-Encoding") || (!length.empty() && length != "0");
        });
        c.in.erase(0, stream.consumed());
        ++c.served;
        return ok && !closed && !body && !last;
    }

private:
    void answer(const httplib::Request& req, httplib::Response& res)
    {
        webrequest request;
        request.method = req.method;
        request.target = req.target;
        request.acceptlanguage = req.get_header_value("Accept-Language");
        request.ifnonematch = req.get_header_value("If-None-Match");
        webresponse response = respond(request, config);
        // A range of a whole answer is the library's to make: its status
        // (206, or 416 for a range past the end) is its own, never a 200
        // with only part of the document, which a cache would keep as the
        // whole.
        res.status = response.status == 200 && !req.ranges.empty() ? -1 : response.status;
        std::string type;
        for (auto& [name, value] : response.headers) {
            if (name == "Content-Type") {
                type = value;
            } else {
                res.set_header(name, value);
            }
        }
        // A 304 has no body, but says what the full answer would be.
        if (response.status == 304) {
            res.body.clear();
            return;
        }
        res.set_content(std::move(response.body), type);
    }

    const serviceconfig config;
    const serverlimits limits;
    const keepalive alive{
        std::chrono::duration_cast<std::chrono::seconds>(limits.requesttime).count(),
        limits.requestsperconnection};
    std::atomic<std::size_t> open{0};
    std::atomic<bool> failed{false};
    std::vector<std::unique_ptr<eventloop>> loops;
};

eventloop::eventloop(server& of, const serverlimits& given)
    : owner(of),
      limits(given),
      poller(::epoll_create1(EPOLL_CLOEXEC)),
      wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (poller < 0 || wake < 0) {
        throw std::system_error(errno, std::generic_category(), "cannot make an event loop");
    }
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = wake;
    ::epoll_ctl(poller, EPOLL_CTL_ADD, wake, &e);
}

eventloop::~eventloop()
{
    stop();
    join();
    for (auto& [fd, c] : connections) {
        ::close(fd);
        owner.release();
    }
    ::close(poller);
    ::close(wake);
}

void eventloop::start(int fd)
{
    listener = fd;
    thread = std::thread([this] { run(); });
}

void eventloop::stop()
{
    stopping.store(true);
    const std::uint64_t one = 1;
    static_cast<void>(::write(wake, &one, sizeof one));
}

void eventloop::join()
{
    if (thread.joinable()) {
        thread.join();
    }
}

// Every loop waits on the one listening socket; EPOLLEXCLUSIVE wakes one of
// those that are idle rather than all, so new connections go where there is
// time for them.
void eventloop::listen(bool on)
{
    if (on == listening) {
        return;
    }
    epoll_event e{};
    e.events = EPOLLIN | EPOLLEXCLUSIVE;
    e.data.fd = listener;
    ::epoll_ctl(poller, on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, listener, on ? &e : nullptr);
    listening = on;
}

void eventloop::settle()
{
    std::array<epoll_event, 64> events{};
    const int n = ::epoll_wait(poller, events.data(), static_cast<int>(events.size()), 0);
    static_cast<void>(handle(events.data(), n));
}

void eventloop::acceptsome()
{
    // A few at a time, so that a burst of new connections does not starve
    // the requests of those already here.
    for (int i = 0; i < 16; ++i) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors or memory: the listening socket rests
                // until the next time-out scan instead of waking the loop
                // at once again.
                listen(false);
                return;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ||
                errno == ECONNABORTED || errno == EPROTO || errno == EPERM) {
                return;
            }
            owner.fail();
            return;
        }
        // At the limit, what has happened to this loop's connections since
        // it last looked is seen first: one may have closed meanwhile.
        bool admitted = owner.admit();
        if (!admitted) {
            settle();
            admitted = owner.admit();
        }
        if (!admitted) {
            static_cast<void>(
                ::send(fd, busyanswer.data(), busyanswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT));
            ::close(fd);
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto c = std::make_unique<connection>();
        c->fd = fd;
        c->deadline = clock::now() + limits.requesttime;
        address(::getpeername, fd, c->peer, c->peerport);
        address(::getsockname, fd, c->local, c->localport);
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP;
        e.data.fd = fd;
        ::epoll_ctl(poller, EPOLL_CTL_ADD, fd, &e);
        connection& added = *c;
        connections.emplace(fd, std::move(c));
        // Bytes may have come with the connection itself.
        static_cast<void>(readable(added));
    }
}

void eventloop::run()
{
    std::vector<epoll_event> events(256);
    listen(true);
    auto lastscan = clock::now();
    while (!stopping.load()) {
        const int n = ::epoll_wait(poller, events.data(), static_cast<int>(events.size()), 100);
        // New connections are taken after the events of those already here,
        // so that the ones that have closed are counted out before new ones
        // are counted in against the limit.
        if (handle(events.data(), n) && !stopping.load()) {
            acceptsome();
        }
        // Time-outs are checked a few times a second, not at every event.
        if (clock::now() - lastscan > std::chrono::milliseconds(100)) {
            expire();
            listen(true);
            lastscan = clock::now();
        }
    }
    listen(false);
}

bool eventloop::handle(const epoll_event* events, int n)
{
    bool arrived = false;
    for (int i = 0; i < n && !stopping.load(); ++i) {
        const int fd = events[i].data.fd;
        if (fd == listener) {
            arrived = true;
            continue;
        }
        if (fd == wake) {
            continue;
        }
        const auto found = connections.find(fd);
        if (found == connections.end()) {
            continue;
        }
        connection& c = *found->second;
        const std::uint32_t what = events[i].events;
        // A client gone while its answer waits for room is seen at the
        // next send, rather than waking the loop until the time-out.
        const bool gone = c.writing && (what & (EPOLLHUP | EPOLLERR)) != 0;
        if (((what & EPOLLOUT) != 0 || gone) && !flush(c)) {
            continue;
        }
        if ((what & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0) {
            static_cast<void>(readable(c));
        }
    }
    return arrived;
}

bool eventloop::readable(connection& c)
{
    char buffer[16384];
    for (;;) {
        if (c.closing || c.writing) {
            // An answer is sent whole before the next request is read.
            return true;
        }
        const std::size_t room = limits.requestbytes - std::min(limits.requestbytes, c.in.size());
        if (room == 0) {
            c.out.append(toolarge);
            c.closing = true;
            return flush(c);
        }
        const ssize_t got = ::recv(c.fd, buffer, std::min(sizeof buffer, room), 0);
        if (got > 0) {
            c.in.append(buffer, static_cast<std::size_t>(got));
            if (headend(c.in) != std::string::npos) {
                return answer(c);
            }
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        }
        drop(c);  // closed by the client, or failed
        return false;
    }
}

// Every complete request that has arrived, in order, then the answers sent.
bool eventloop::answer(connection& c)
{
    while (!c.closing) {
        const std::size_t end = headend(c.in);
        if (end == std::string::npos) {
            break;
        }
        std::optional<bool> keep = owner.servequickly(c, end);
        if (!keep) {
            keep = owner.serve(c);
        }
        if (!*keep) {
            c.closing = true;
        }
    }
    c.deadline = clock::now() + limits.responsetime;
    return flush(c);
}

bool eventloop::flush(connection& c)
{
    std::array<iovec, 16> gather{};
    while (!c.out.empty()) {
        msghdr message{};
        int pieces = 0;
        message.msg_iov = c.out.ahead(gather, pieces);
        message.msg_iovlen = static_cast<std::size_t>(pieces);
        const ssize_t n = ::sendmsg(c.fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c.out.sentbytes(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!c.writing) {
                c.writing = true;
                watch(c, true);
            }
            return true;
        }
        drop(c);
        return false;
    }
    c.out.clear();
    if (c.closing) {
        drop(c);
        return false;
    }
    if (c.writing) {
        c.writing = false;
        watch(c, false);
    }
    // The next request's time starts now; it may have arrived already.
    c.deadline = clock::now() + limits.requesttime;
    if (headend(c.in) != std::string::npos) {
        return answer(c);
    }
    // Whatever comes next, the loop hears of it: reading now would mostly
    // find nothing, one call more for every request.
    return true;
}

void eventloop::watch(connection& c, bool writing)
{
    epoll_event e{};
    // While an answer waits for room, only room is watched: a client that
    // has stopped sending may still be reading.
    e.events = writing ? EPOLLOUT : EPOLLIN | EPOLLRDHUP;
    e.data.fd = c.fd;
    ::epoll_ctl(poller, EPOLL_CTL_MOD, c.fd, &e);
}

void eventloop::drop(connection& c)
{
    const int fd = c.fd;
    ::epoll_ctl(poller, EPOLL_CTL_DEL, fd, nullptr);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    connections.erase(fd);
    owner.release();
}

// A client that has not sent its whole request, or taken its whole answer,
// in its time loses the connection.
void eventloop::expire()
{
    const auto now = clock::now();
    std::vector<connection*> late;
    for (auto& [fd, c] : connections) {
        if (c->deadline < now) {
            late.push_back(c.get());
        }
    }
    for (connection* c : late) {
        drop(*c);
    }
}

}  // namespace

listenaddress parselisten(const std::string& text)
{
    const auto bad = [&](const std::string& why) {
        return std::invalid_argument("bad address \"" + text + "\" for --listen: " + why +
                                     " (use HOST:PORT, [IPV6]:PORT)");
    };
    listenaddress address;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            throw bad("no ]:PORT after the IPv6 address");
        }
        address.host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const std::size_t colon = text.rfind(':');
        if (colon == std::string::npos) {
            throw bad("no :PORT");
        }
        address.host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (address.host.empty()) {
        throw bad("no host");
    }
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) > 65535) {
        throw bad("the port is not a number from 0 to 65535");
    }
    address.port = std::stoi(port);
    return address;
}

struct webserver::impl {
    impl(const serviceconfig& config, const serverlimits& limits) : http(config, limits) {}
    server http;
};

webserver::webserver(const serviceconfig& config, const serverlimits& limits)
    : self(std::make_unique<impl>(config, limits))
{
}

webserver::~webserver() = default;

int webserver::bind(const listenaddress& address)
{
    return self->http.bindto(address);
}

bool webserver::run()
{
    return self->http.serveall();
}

void webserver::stop()
{
    self->http.stop();
}

}  // namespace tarvelin::web
