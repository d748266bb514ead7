#include "pdf/creationdate.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#ifdef _WIN32
#include "pdf/win32.h"
#endif

namespace tarvelin {

namespace {

constexpr long long lastsecond = 253402300799LL;  // 9999-12-31 23:59:59 UTC

void twodigits(std::string& out, int v)
{
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
}

// How far the local clock is ahead of UTC at that moment, in seconds; 0 when
// the system cannot say. Only the offset comes from the system: the calendar
// is worked out below, the same way on every system and for every year.
long long localoffset(std::time_t t)
{
#ifdef _WIN32
    // Seconds since 1601, in the 100 ns ticks of a FILETIME.
    const unsigned long long ticks =
        (static_cast<unsigned long long>(t) + 11644473600ULL) * 10000000ULL;
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME u{};
    SYSTEMTIME l{};
    FILETIME local{};
    if (!FileTimeToSystemTime(&utc, &u) || !SystemTimeToTzSpecificLocalTime(nullptr, &u, &l) ||
        !SystemTimeToFileTime(&l, &local)) {
        return 0;
    }
    const auto value = [](const FILETIME& f) {
        return static_cast<long long>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) |
                                      f.dwLowDateTime);
    };
    return (value(local) - value(utc)) / 10000000LL;
#else
    std::tm parts{};
    if (localtime_r(&t, &parts) == nullptr) {
        return 0;
    }
    return parts.tm_gmtoff;
#endif
}

}  // namespace

std::string creationdate()
{
    using namespace std::chrono;
    long long seconds = 0;
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr) {
        const std::string text = epoch;
        seconds = -1;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
        if (text.empty() || text[0] == '-' || ec != std::errc() || ptr != end ||
            seconds > lastsecond) {
            throw std::runtime_error(
                "SOURCE_DATE_EPOCH must be a whole number of seconds since "
                "1970-01-01 00:00:00 UTC, not \"" +
                text + "\"");
        }
    } else {
        // The offset and the text of the last second this thread asked for
        // are kept: a busy service makes many pages a second, and the
        // system's local time takes a lock shared by every thread.
        thread_local std::time_t offsetfor = -1;
        thread_local long long offset = 0;
        const std::time_t now = system_clock::to_time_t(system_clock::now());
        if (now != offsetfor) {
            offset = localoffset(now);
            offsetfor = now;
        }
        seconds = static_cast<long long>(now) + offset;
    }
    // Kept in storage without a destructor: MinGW runs a thread's
    // destructors after it has freed the thread's storage.
    thread_local long long keptfor = -1;
    thread_local char kept[14];
    if (seconds == keptfor) {
        return std::string(kept, sizeof kept);
    }
    const sys_seconds moment{std::chrono::seconds{seconds}};
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss time{moment - day};
    std::string out;
    out.reserve(14);
    const int year = static_cast<int>(date.year());
    twodigits(out, year / 100);
    twodigits(out, year % 100);
    twodigits(out, static_cast<int>(static_cast<unsigned>(date.month())));
    twodigits(out, static_cast<int>(static_cast<unsigned>(date.day())));
    twodigits(out, static_cast<int>(time.hours().count()));
    twodigits(out, static_cast<int>(time.minutes().count()));
    twodigits(out, static_cast<int>(time.seconds().count()));
    if (out.size() == sizeof kept) {
        std::memcpy(kept, out.data(), sizeof kept);
        keptfor = seconds;
    }
    return out;
}

}  // namespace tarvelin
