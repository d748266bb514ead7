#include "pdf/creationdate.h"

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace tarvelin {

namespace {

constexpr long long lastsecond = 253402300799LL;  // 9999-12-31 23:59:59 UTC

void twodigits(std::string& out, int v)
{
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
}

}  // namespace

std::string creationdate()
{
    std::tm parts{};
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr) {
        const std::string text = epoch;
        long long seconds = -1;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
        if (text.empty() || text[0] == '-' || ec != std::errc() || ptr != end ||
            seconds > lastsecond) {
            throw std::runtime_error(
                "SOURCE_DATE_EPOCH must be a whole number of seconds since "
                "1970-01-01 00:00:00 UTC, not \"" +
                text + "\"");
        }
        const auto t = static_cast<std::time_t>(seconds);
        gmtime_r(&t, &parts);
    } else {
        const std::time_t t = std::time(nullptr);
        localtime_r(&t, &parts);
    }
    std::string out;
    out.reserve(14);
    const int year = parts.tm_year + 1900;
    twodigits(out, year / 100);
    twodigits(out, year % 100);
    twodigits(out, parts.tm_mon + 1);
    twodigits(out, parts.tm_mday);
    twodigits(out, parts.tm_hour);
    twodigits(out, parts.tm_min);
    twodigits(out, parts.tm_sec);
    return out;
}

}  // namespace tarvelin
