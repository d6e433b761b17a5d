#include "core/RowFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "TimeZone.h"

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

TEST(FormatLocalStamp, FullRangeInUtc) {
    const TimeZone utc("UTC");
    struct Row {
        const char* row;
        std::time_t t;
        const char* date;
        const char* time;
    };
    const Row rows[] = {
        {"epoch", 0, "1970/01/01", "00:00:00"},
        {"before_epoch", -1, "1969/12/31", "23:59:59"},
        {"billion", 1000000000, "2001/09/09", "01:46:40"},
        {"first_of_1980", 315532800, "1980/01/01", "00:00:00"},
        {"odd_second", 315532801, "1980/01/01", "00:00:01"},
        {"end_of_2107", 4354819199, "2107/12/31", "23:59:59"},
        {"first_of_2108", 4354819200, "2108/01/01", "00:00:00"},
        {"year_2200", 7263261296, "2200/03/01", "12:34:56"},
        {"year_1900", -2203959233, "1900/02/28", "05:06:07"},
        {"year_1", -62135596800, "0001/01/01", "00:00:00"},
        {"year_10000", 253402300800, "10000/01/01", "00:00:00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        const core::LocalStamp stamp = core::formatLocalStamp(r.t);
        EXPECT_EQ(stamp.date, r.date);
        EXPECT_EQ(stamp.time, r.time);
    }
}

TEST(FormatLocalStamp, LocalTimeNotUniversal) {
    const TimeZone tokyo("JST-9");
    const core::LocalStamp stamp = core::formatLocalStamp(1000000000);
    EXPECT_EQ(stamp.date, "2001/09/09");
    EXPECT_EQ(stamp.time, "10:46:40");
    const core::LocalStamp lateEvening = core::formatLocalStamp(-1);
    EXPECT_EQ(lateEvening.date, "1970/01/01");
    EXPECT_EQ(lateEvening.time, "08:59:59");
}

TEST(FormatLocalStamp, OutOfRangeGivesEmptyTexts) {
    const TimeZone utc("UTC");
    for (const std::time_t t : {std::numeric_limits<std::time_t>::max(),
                                std::numeric_limits<std::time_t>::min()}) {
        SCOPED_TRACE(t);
        const core::LocalStamp stamp = core::formatLocalStamp(t);
        EXPECT_EQ(stamp.date, "");
        EXPECT_EQ(stamp.time, "");
    }
}

} // namespace
