// The row reader of the commands that act on one playlist row.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/commands/command_readers.h"

namespace {

using nlohmann::json;

TEST(ReadRowArg, TakesTheNamedOrCurrentRowAndNamesWhatIsWrong) {
    struct Case {
        json request;
        // The playlist holds rows 0 to count - 1, and current is the row used when the request
        // names none. With three rows, a current of -1 or of 3 both mean that no row is on screen.
        int32_t count, current;
        int32_t row;  // -1: refused
        const char* reason;
    };
    const Case cases[] = {
        {json::object(), 3, 1, 1, ""},
        {{{"row", 2}}, 3, -1, 2, ""},
        {json::object(), 3, -1, -1, "no row on screen; give \"row\""},
        {json::object(), 3, 3, -1, "no row on screen; give \"row\""},
        {{{"row", 1.0}}, 3, 0, -1, "row must be an integer"},
        {{{"row", "1"}}, 3, 0, -1, "row must be an integer"},
        {{{"row", 3}}, 3, 0, -1, "row 3 is not in the playlist (3 rows)"},
        {{{"row", -1}}, 3, 0, -1, "row -1 is not in the playlist (3 rows)"},
        // A huge unsigned number must not wrap into the range.
        {{{"row", UINT64_MAX}}, 3, 0, -1, "row 18446744073709551615 is not in the playlist (3 rows)"},
        {json::array(), 3, 0, -1, "the request must be an object"},
    };
    for (const Case& c : cases) {
        int32_t row = -1;
        std::string reason;
        // The expected result is read from the row: 0 or more must be accepted with an empty
        // reason, -1 must be refused.
        EXPECT_EQ(ReadRowArg(c.request, c.count, c.current, row, reason), c.row >= 0) << c.request;
        EXPECT_EQ(reason, c.reason) << c.request;
        // What a refused request leaves in row is not checked.
        if (c.row >= 0) EXPECT_EQ(row, c.row) << c.request;
    }
}

}  // namespace
