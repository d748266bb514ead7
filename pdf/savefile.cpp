#include "pdf/savefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <system_error>

namespace tarvelin {

namespace {

[[noreturn]] void fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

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

std::string directoryof(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return "";
    }
    return path.substr(0, slash + 1);
}

// A name no other writer, in this process or another, is using right now.
std::string temporaryname(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    const auto slash = path.find_last_of('/');
    // Only the start of the name, so that the temporary name stays within
    // the file system's limit for any name the target itself may have.
    const std::string base =
        (slash == std::string::npos ? path : path.substr(slash + 1)).substr(0, 64);
    return directoryof(path) + "." + base + "." + std::to_string(::getpid()) + "." +
           std::to_string(seed) + "." + std::to_string(counter.fetch_add(1)) + ".tmp";
}

void writeinplace(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        fail("open " + path);
    }
    try {
        writeall(fd, bytes, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) {
        fail("close " + path);
    }
}

}  // namespace

void replacefile(const std::string& requested, std::string_view bytes)
{
    // Replace what a symbolic link points to, not the link itself.
    std::string path = requested;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr); real != nullptr) {
            path = real;
            std::free(real);
        }
    }
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        writeinplace(path, bytes);
        return;
    }
    // Renaming over a file needs only the folder's permission; a file the
    // user may not write stays as it is, as it would for a plain write.
    if (exists && S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) != 0) {
        fail("write " + path);
    }

    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = temporaryname(path);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100)) {
            fail("create " + temp);
        }
    }
    try {
        if (exists && S_ISREG(st.st_mode)) {
            // Keep the permissions the user gave the file; a failure here is harmless.
            (void)::fchmod(fd, st.st_mode & 07777);
        }
        writeall(fd, bytes, path);
        if (::fsync(fd) != 0) {
            fail("sync " + path);
        }
        const int closed = ::close(fd);
        fd = -1;
        if (closed != 0) {
            fail("close " + path);
        }
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            fail("rename " + temp + " to " + path);
        }
    } catch (...) {
        const int saved = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temp.c_str());
        errno = saved;
        throw;
    }
}

}  // namespace tarvelin
