/*
 * Checks the progress line as exact text: each row hands ProgressText a set of figures and gives
 * the words expected back, leading spaces included. The rows cover unknown and zero totals, a file
 * that grows while it is read, batches and long waits.
 */
#include "progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/case_name.h"

namespace akkharin::cli {
namespace {

struct TextCase {
    const char* name;
    // In the Batch row, 120 MB in 0.185 s makes 649 MB/s, and the 360 MB still to go need about
    // 0.56 s, shown as 1 s.
    ProgressFigures figures;
    std::string text;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class ProgressWords : public ::testing::TestWithParam<TextCase> {};

TEST_P(ProgressWords, SayWhereTheRunStands) {
    EXPECT_EQ(ProgressText(GetParam().figures), GetParam().text);
}

// Units are decimal, so this must read as 1.0 GB and 412000000 bytes of it as 41%.
constexpr std::uint64_t kGigabyte = 1000000000;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ProgressWords, ::testing::Values(
    TextCase{"OneFile",         {1, 0, 412000000, kGigabyte, 0.6},          "  412 MB of 1.0 GB (41%), 687 MB/s, 1 s left"},
    TextCase{"UnknownTotal",    {1, 0, 412000000, std::nullopt, 0.6},       "  412 MB, 687 MB/s"},
    TextCase{"NothingReadYet",  {1, 0, 0, 40000, 1.2},                      "  0 B of 40 KB (0%)"},
    TextCase{"GrewWhileRead",   {1, 0, 5000, 4000, 1.0},                    "  5.0 KB of 4.0 KB (100%), 5.0 KB/s, 0 s left"},
    TextCase{"EmptyFile",       {1, 0, 0, 0, 1.0},                          "  0 B of 0 B (100%)"},
    TextCase{"RoundsUpAUnit",   {1, 0, 999600, std::nullopt, 1.0},          "  1.0 MB, 1.0 MB/s"},
    TextCase{"Batch",           {20, 7, 120000000, 480000000, 0.185},       "  7 of 20 files, 120 MB, 649 MB/s, 1 s left"},
    TextCase{"BatchOfPipes",    {3, 1, 1500, std::nullopt, 1.5},            "  1 of 3 files, 1.5 KB, 1.0 KB/s"},
    TextCase{"Minutes",         {1, 0, 1000000, 200000000, 1.0},            "  1.0 MB of 200 MB (0%), 1.0 MB/s, 3 min 19 s left"},
    TextCase{"Hours",           {1, 0, 1000, 4000000000, 1.0},              "  1.0 KB of 4.0 GB (0%), 1.0 KB/s, 1111 h 6 min left"}
), test::ByCaseName{});
// clang-format on

}  // namespace
}  // namespace akkharin::cli
