// The creation date on Windows: the local clock through the system's own
// time-zone rules, and SOURCE_DATE_EPOCH over the whole range of years.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pdf/creationdate.h"
#include "pdf/win32.h"
#include "testutil.h"

namespace {

std::string digits(const SYSTEMTIME& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    return text;
}

TEST(WindowsCreationDate, LocalTimeAsTheSystemShowsIt)
{
    testutil::fixeddate date;
    _putenv_s("SOURCE_DATE_EPOCH", "");  // removes it
    ASSERT_EQ(std::getenv("SOURCE_DATE_EPOCH"), nullptr);
    // The seconds may tick between the two readings; one of three matches.
    SYSTEMTIME before{};
    GetLocalTime(&before);
    const std::string made = tarvelin::creationdate();
    SYSTEMTIME after{};
    GetLocalTime(&after);
    ASSERT_EQ(made.size(), 14u);
    EXPECT_TRUE(made == digits(before) || made == digits(after))
        << made << " not between " << digits(before) << " and " << digits(after);
}

TEST(WindowsCreationDate, SourceDateEpochOverEveryYear)
{
    const struct {
        const char* epoch;
        const char* text;
    } cases[] = {
        {"0", "19700101000000"},
        {"1700000000", "20231114221320"},
        {"32503680000", "30000101000000"},
        {"253402300799", "99991231235959"},
    };
    for (const auto& c : cases) {
        testutil::fixeddate date(c.epoch);
        EXPECT_EQ(tarvelin::creationdate(), c.text) << c.epoch;
    }
    testutil::fixeddate past("253402300800");
    EXPECT_THROW(tarvelin::creationdate(), std::runtime_error);
}

}  // namespace
