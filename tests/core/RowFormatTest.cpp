#include "core/RowFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

TEST(FormatRowNumber, RightAlignedInThree) {
    EXPECT_EQ(core::formatRowNumber(1), "  1");
    EXPECT_EQ(core::formatRowNumber(10), " 10");
    EXPECT_EQ(core::formatRowNumber(100), "100");
    EXPECT_EQ(core::formatRowNumber(1000), "1000");
    EXPECT_EQ(core::formatRowNumber(123456), "123456");
}

TEST(FormatSize, RightAlignedInEightWrittenWhole) {
    const std::int64_t threeGiB = 3LL << 30;
    EXPECT_EQ(core::formatSize(0), "       0");
    EXPECT_EQ(core::formatSize(1), "       1");
    EXPECT_EQ(core::formatSize(12345678), "12345678");
    EXPECT_EQ(core::formatSize(123456789), "123456789");
    EXPECT_EQ(core::formatSize(threeGiB), "3221225472");
    EXPECT_EQ(core::formatSize(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
}

TEST(FormatStamp, DateAndTimeOfDay) {
    struct Row {
        const char* row;
        std::optional<core::CivilTime> t;
        const char* date;
        const char* time;
    };
    const Row rows[] = {
        {"epoch", core::CivilTime{1970, 1, 1, 0, 0, 0}, "1970/01/01", "00:00:00"},
        {"last_second_of_a_year", core::CivilTime{1969, 12, 31, 23, 59, 59}, "1969/12/31", "23:59:59"},
        {"year_1601", core::CivilTime{1601, 1, 1, 9, 0, 0}, "1601/01/01", "09:00:00"},
        {"year_1", core::CivilTime{1, 1, 1, 0, 0, 0}, "0001/01/01", "00:00:00"},
        {"year_10000", core::CivilTime{10000, 1, 1, 0, 0, 0}, "10000/01/01", "00:00:00"},
        {"year_before_1_ad", core::CivilTime{-12, 3, 4, 5, 6, 7}, "-0012/03/04", "05:06:07"},
        {"no_time", std::nullopt, "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        const core::LocalStamp stamp = core::formatStamp(r.t);
        EXPECT_EQ(stamp.date, r.date);
        EXPECT_EQ(stamp.time, r.time);
    }
}

}  // namespace
