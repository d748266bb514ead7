#include "pdf/savefile.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <random>
#include <system_error>
#include <utility>

namespace tarvelin {

namespace {

[[noreturn]] void fail(int error, const std::string& what)
{
    throw std::system_error(error, std::generic_category(), what);
}

[[noreturn]] void fail(const std::string& what)
{
    fail(errno, what);
}

// Closes a descriptor it owns.
class descriptor {
public:
    explicit descriptor(int owned = -1) : fd(owned) {}
    ~descriptor() { reset(); }
    descriptor(descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    descriptor& operator=(descriptor&& other) noexcept
    {
        if (this != &other) {
            reset(std::exchange(other.fd, -1));
        }
        return *this;
    }
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    [[nodiscard]] int get() const { return fd; }
    // Closes now and reports whether the close succeeded.
    bool close()
    {
        const int closed = ::close(std::exchange(fd, -1));
        return closed == 0;
    }
    void reset(int other = -1)
    {
        if (fd >= 0) {
            ::close(fd);
        }
        fd = other;
    }

private:
    int fd;
};

void writeall(int fd, std::string_view bytes, const std::string& path)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("write " + path);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// ---- Signals during a save

constexpr std::array<int, 3> cleanupsignals = {SIGINT, SIGTERM, SIGHUP};

// A temporary file that exists right now: its folder and name, prepared
// before the signal can come, so the handler needs nothing but unlinkat.
struct pendingtemporary {
    std::atomic<int> folder{-1};  // -1 free, -2 taken but not yet made, else armed
    std::array<char, NAME_MAX + 1> name{};
};
std::array<pendingtemporary, 16> pending;
static_assert(std::atomic<int>::is_always_lock_free);

std::mutex guardmutex;
int activesaves = 0;
std::array<struct sigaction, cleanupsignals.size()> previousactions;
std::array<bool, cleanupsignals.size()> handled{};
bool ignoringsizelimit = false;

extern "C" void removetemporaries(int signal)
{
    const int savederrno = errno;
    for (pendingtemporary& p : pending) {
        const int folder = p.folder.load();
        if (folder >= 0) {
            ::unlinkat(folder, p.name.data(), 0);
        }
    }
    // The signal then does what it did before the save: blocked while this
    // handler runs, it is delivered with the old action once it returns.
    for (std::size_t i = 0; i < cleanupsignals.size(); ++i) {
        if (cleanupsignals[i] == signal) {
            ::sigaction(signal, &previousactions[i], nullptr);
        }
    }
    ::raise(signal);
    errno = savederrno;
}

sigset_t cleanupset()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int s : cleanupsignals) {
        sigaddset(&set, s);
    }
    return set;
}

// Holds the cleanup signals back for its lifetime, so that a temporary file
// is never made, renamed or forgotten between the handler's two looks.
class signalsheld {
public:
    signalsheld()
    {
        const sigset_t set = cleanupset();
        ::pthread_sigmask(SIG_BLOCK, &set, &old);
    }
    ~signalsheld() { ::pthread_sigmask(SIG_SETMASK, &old, nullptr); }
    signalsheld(const signalsheld&) = delete;
    signalsheld& operator=(const signalsheld&) = delete;

private:
    sigset_t old{};
};

// For the length of one save: the cleanup handler in place of the default
// or the program's own action (an ignored signal stays ignored), SIGXFSZ
// ignored if it would end the process, and one slot for the temporary.
class saveguard {
public:
    saveguard()
    {
        const std::lock_guard lock(guardmutex);
        if (activesaves++ == 0) {
            for (std::size_t i = 0; i < cleanupsignals.size(); ++i) {
                ::sigaction(cleanupsignals[i], nullptr, &previousactions[i]);
                handled[i] = previousactions[i].sa_handler != SIG_IGN;
                if (handled[i]) {
                    struct sigaction action {};
                    action.sa_handler = removetemporaries;
                    action.sa_mask = cleanupset();
                    action.sa_flags = SA_RESTART;
                    ::sigaction(cleanupsignals[i], &action, nullptr);
                }
            }
            struct sigaction current {};
            ::sigaction(SIGXFSZ, nullptr, &current);
            ignoringsizelimit = current.sa_handler == SIG_DFL;
            if (ignoringsizelimit) {
                ::signal(SIGXFSZ, SIG_IGN);
            }
        }
    }
    ~saveguard()
    {
        disarm();
        const std::lock_guard lock(guardmutex);
        if (--activesaves == 0) {
            for (std::size_t i = 0; i < cleanupsignals.size(); ++i) {
                if (handled[i]) {
                    ::sigaction(cleanupsignals[i], &previousactions[i], nullptr);
                }
            }
            if (ignoringsizelimit) {
                ::signal(SIGXFSZ, SIG_DFL);
            }
        }
    }
    saveguard(const saveguard&) = delete;
    saveguard& operator=(const saveguard&) = delete;

    // Makes the temporary file name in folder; it is removed on a signal
    // from then on. Call with the signals held.
    int create(int folder, const std::string& name)
    {
        const int fd =
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 && slot == nullptr && name.size() < NAME_MAX + 1) {
            for (pendingtemporary& p : pending) {
                int expected = -1;
                if (p.folder.compare_exchange_strong(expected, -2)) {
                    name.copy(p.name.data(), name.size());
                    p.name[name.size()] = '\0';
                    p.folder.store(folder);
                    slot = &p;
                    break;
                }
            }
            // With every slot taken by other threads' saves this one goes
            // unguarded; it is still removed on any failure.
        }
        return fd;
    }
    // The temporary is gone (renamed or removed). Call with the signals held.
    void disarm()
    {
        if (slot != nullptr) {
            slot->folder.store(-1);
            slot = nullptr;
        }
    }

private:
    pendingtemporary* slot = nullptr;
};

// ---- Where the file goes

// The folder part of a path ("." for none) and the last name in it.
std::pair<std::string, std::string> splitpath(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

descriptor openfolder(int at, const std::string& folder, const std::string& path)
{
    const int fd = ::openat(at, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fail("open the folder of " + path);
    }
    return descriptor(fd);
}

// The name of a file inside an open folder, and what is there now.
struct location {
    descriptor folder;
    std::string name;
    bool exists = false;
    struct stat status {};
};

// Follows symbolic links one by one, as the kernel would, but stops where
// the last one points even when nothing is there yet.
location resolve(const std::string& path)
{
    constexpr int maxlinks = 40;  // the kernel's own limit
    auto [folder, name] = splitpath(path);
    location at{openfolder(AT_FDCWD, folder, path), name};
    for (int links = 0;; ++links) {
        if (at.name.empty() || at.name == "." || at.name == "..") {
            fail(EISDIR, "save " + path);
        }
        if (::fstatat(at.folder.get(), at.name.c_str(), &at.status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                fail("save " + path);
            }
            return at;
        }
        if (!S_ISLNK(at.status.st_mode)) {
            at.exists = true;
            return at;
        }
        if (links == maxlinks) {
            fail(ELOOP, "save " + path);
        }
        std::string target(static_cast<std::size_t>(at.status.st_size) + 1, '\0');
        for (;;) {
            const ssize_t n =
                ::readlinkat(at.folder.get(), at.name.c_str(), target.data(), target.size());
            if (n < 0) {
                fail("read the link " + path);
            }
            if (static_cast<std::size_t>(n) < target.size()) {
                target.resize(static_cast<std::size_t>(n));
                break;
            }
            target.resize(target.size() * 2);  // the link changed meanwhile
        }
        auto [linkfolder, linkname] = splitpath(target);
        at.folder = openfolder(at.folder.get(), linkfolder, path);
        at.name = linkname;
    }
}

// A name no other writer, in this process or another, is using right now.
std::string temporaryname(const std::string& name)
{
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    // Only the start of the name, so that the temporary name stays within
    // the file system's limit for any name the target itself may have.
    return "." + name.substr(0, 64) + "." + std::to_string(::getpid()) + "." +
           std::to_string(seed) + "." + std::to_string(counter.fetch_add(1)) + ".tmp";
}

void writeinplace(const std::string& path, std::string_view bytes)
{
    descriptor fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        fail("open " + path);
    }
    writeall(fd.get(), bytes, path);
    if (!fd.close()) {
        fail("close " + path);
    }
}

}  // namespace

void replacefile(const std::string& path, std::string_view bytes)
{
    if (path.find('\0') != std::string::npos) {
        // The system would see only the part before it: another file.
        fail(EINVAL, "save a name with a NUL byte");
    }
    saveguard guard;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        writeinplace(path, bytes);
        return;
    }
    const location target = resolve(path);
    const int folder = target.folder.get();
    if (target.exists && S_ISDIR(target.status.st_mode)) {
        fail(EISDIR, "save " + path);
    }
    // Renaming over a file needs only the folder's permission; a file the
    // user may not write stays as it is, as it would for a plain write.
    if (target.exists && ::faccessat(folder, target.name.c_str(), W_OK, AT_EACCESS) != 0) {
        fail("write " + path);
    }

    std::string temp;
    descriptor fd;
    for (int attempt = 0; fd.get() < 0; ++attempt) {
        temp = temporaryname(target.name);
        const signalsheld held;
        fd.reset(guard.create(folder, temp));
        if (fd.get() < 0 && (errno != EEXIST || attempt > 100)) {
            fail("create a temporary file beside " + path);
        }
    }
    try {
        if (target.exists) {
            // Owner, group and permissions as the user gave them, where this
            // process may set them (the owner first: it clears set-id bits).
            // A failure here costs the old attributes, never the save.
            if (::fchown(fd.get(), target.status.st_uid, target.status.st_gid) != 0) {
                (void)::fchown(fd.get(), static_cast<uid_t>(-1), target.status.st_gid);
            }
            (void)::fchmod(fd.get(), target.status.st_mode & 07777);
        }
        writeall(fd.get(), bytes, path);
        if (::fsync(fd.get()) != 0) {
            fail("sync " + path);
        }
        if (!fd.close()) {
            fail("close " + path);
        }
        const signalsheld held;
        if (::renameat(folder, temp.c_str(), folder, target.name.c_str()) != 0) {
            fail("rename " + temp + " to " + path);
        }
        guard.disarm();
    } catch (...) {
        const int saved = errno;
        fd.reset();
        {
            const signalsheld held;
            ::unlinkat(folder, temp.c_str(), 0);
            guard.disarm();
        }
        errno = saved;
        throw;
    }
}

}  // namespace tarvelin
