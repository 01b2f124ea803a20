/*
 * Checks the script arithmetic helpers. Integer operations wrap at the width of their type, and
 * shifts give defined results for any count. Division, remainder, real operations and narrowing
 * return an ArithFault and write the result through an out parameter. Rounding to an integer or to
 * currency goes to the nearest even value.
 */
#include "script/common/arith.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace tv::script {
namespace {

TEST(Arith, IntegersWrapAtTheLaneWidth) {
    EXPECT_EQ(WrapAdd<int32_t>(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(WrapSubtract<uint32_t>(0, 1), UINT32_MAX);
    // 65536 times 65536 is 2^32, whose low 32 bits are all zero.
    EXPECT_EQ(WrapMultiply<int32_t>(65536, 65536), 0);
    // INT64_MAX doubled is 0xFFFFFFFFFFFFFFFE in 64 bits, which reads as -2 when signed.
    EXPECT_EQ(WrapMultiply<int64_t>(INT64_MAX, 2), -2);
    // +2147483648 does not fit in 32 bits, so negating INT32_MIN wraps back to itself.
    EXPECT_EQ(WrapNegate<int32_t>(INT32_MIN), INT32_MIN);
    EXPECT_EQ(WrapNegate<int64_t>(5), -5);
}

struct DivCase {
    int64_t a, b, q, r;
    ArithFault fault;
};
// The expected quotient and remainder are compared only when no fault is expected, so faulting
// rows leave them zero.
constexpr DivCase kDivCases[] = {
    {7, 2, 3, 1, ArithFault::None},
    {-7, 2, -3, -1, ArithFault::None},  // truncates toward zero, remainder takes the dividend's sign
    {7, -2, -3, 1, ArithFault::None},
    {7, 0, 0, 0, ArithFault::IntDivideByZero},
    {INT32_MIN, -1, 0, 0, ArithFault::IntOverflow},
};

TEST(Arith, DivisionTruncatesAndReportsFaults) {
    for (const auto& c : kDivCases) {
        int32_t q = 0, r = 0;
        // Division and remainder are expected to report the same fault for each pair.
        EXPECT_EQ(DivideTruncated<int32_t>(static_cast<int32_t>(c.a), static_cast<int32_t>(c.b), q), c.fault);
        EXPECT_EQ(Remainder<int32_t>(static_cast<int32_t>(c.a), static_cast<int32_t>(c.b), r), c.fault);
        if (c.fault == ArithFault::None) {
            EXPECT_EQ(q, c.q) << c.a << "/" << c.b;
            EXPECT_EQ(r, c.r) << c.a << " mod " << c.b;
        }
    }
    int64_t q64 = 0;
    EXPECT_EQ(DivideTruncated<int64_t>(INT64_MIN, -1, q64), ArithFault::IntOverflow);
    uint32_t qu = 0;
    EXPECT_EQ(DivideTruncated<uint32_t>(UINT32_MAX, 2, qu), ArithFault::None);
    // UINT32_MAX is 4294967295, and unsigned division by 2 truncates it to 2147483647.
    EXPECT_EQ(qu, 2147483647u);
}

TEST(Arith, ShiftCountsAreDefined) {
    // 33 mod 32 is 1, so 1 shifts to 2.
    EXPECT_EQ(ShiftLeft32(1, 33), 2u);  // modulo 32
    EXPECT_EQ(ShiftRight32(0x80000000u, 31), 1u);
    EXPECT_EQ(ShiftRight32(0xFFFFFF80u, 4), 0x0FFFFFF8u);  // zero fill
    EXPECT_EQ(ShiftLeft64(1, 63), 0x8000000000000000ull);
    // Unlike the 32-bit form, a 64-bit count of 64 or 200 is not reduced modulo the width;
    // everything is shifted out.
    EXPECT_EQ(ShiftLeft64(1, 64), 0u);  // the full count: everything shifted out
    EXPECT_EQ(ShiftRight64(UINT64_MAX, 200), 0u);
}

TEST(Arith, RealFaultsAreReported) {
    long double r = 0;
    EXPECT_EQ(RealDivide(1, 0, r), ArithFault::RealDivideByZero);
    EXPECT_EQ(RealDivide(0, 0, r), ArithFault::RealInvalid);
    EXPECT_EQ(RealMultiply(1e4000L, 1e4000L, r), ArithFault::RealOverflow);
    // Subtracting 1 from an infinity leaves it infinite, and that does not count as a new
    // overflow.
    EXPECT_EQ(RealSubtract(HUGE_VALL, 1, r), ArithFault::None);  // already infinite: no new fault
    EXPECT_EQ(RealDivide(7, 2, r), ArithFault::None);
    EXPECT_EQ(r, 3.5L);
    float f = 0;
    // 1e39 lies above FLT_MAX, about 3.4e38, so narrowing to float overflows, while FLT_MAX itself
    // narrows exactly.
    EXPECT_EQ(NarrowReal(1e39L, f), ArithFault::RealOverflow);
    EXPECT_EQ(NarrowReal(static_cast<long double>(FLT_MAX), f), ArithFault::None);
    EXPECT_EQ(f, FLT_MAX);
    EXPECT_TRUE(IsDivideByZero(ArithFault::IntDivideByZero));
    EXPECT_FALSE(IsDivideByZero(ArithFault::RealOverflow));
    EXPECT_EQ(ArithFaultMessage(ArithFault::IntOverflow), "Integer overflow");
}

// A narrowed value is finite exactly when the extended value lay below the limit NarrowReal
// faults at: the fast forms tell an overflow from the narrowed value alone.
template <class F>
void ExpectNarrowedFiniteBelowTheLimit() {
    // The cases sit at and just inside the limit on both signs, at F's largest value and smallest
    // denormal, far below that, at zero, at both infinities and at NaN.
    const long double limit = NarrowOverflowLimit<F>();
    const long double cases[] = {limit, -limit, std::nextafter(limit, 0.0L), -std::nextafter(limit, 0.0L),
                                 std::numeric_limits<F>::max(), std::numeric_limits<F>::denorm_min(),
                                 1e-4000L, 0.0L, HUGE_VALL, -HUGE_VALL, NAN};
    for (const long double v : cases) {
        SCOPED_TRACE(static_cast<double>(v));
        F out = 0;
        const bool faults = NarrowReal(v, out) != ArithFault::None;
        // Casting straight to F must give a finite value exactly when the input was finite and
        // NarrowReal reported no fault.
        EXPECT_EQ(IsFiniteNarrow(static_cast<F>(v)), IsFiniteReal(v) && !faults);
    }
}

TEST(Arith, NarrowedValueIsFiniteExactlyBelowTheOverflowLimit) {
    ExpectNarrowedFiniteBelowTheLimit<double>();
    ExpectNarrowedFiniteBelowTheLimit<float>();
}

TEST(Arith, CurrencyRoundsToNearestEven) {
    int64_t raw = 0;
    EXPECT_EQ(RealToCurrency(1.23456L, raw), ArithFault::None);
    // 1.23456 scaled by 10000 is 12345.6, which rounds to 12346.
    EXPECT_EQ(raw, 12346);
    EXPECT_EQ(RoundToInt64(2.5L, raw), ArithFault::None);
    // 2.5 lies halfway, so it goes to the even 2; -3.5 likewise goes to the even -4.
    EXPECT_EQ(raw, 2);
    EXPECT_EQ(RoundToInt64(-3.5L, raw), ArithFault::None);
    EXPECT_EQ(raw, -4);
    // 1e19 exceeds INT64_MAX, about 9.22e18, and this is reported as RealInvalid rather than as an
    // overflow.
    EXPECT_EQ(RoundToInt64(1e19L, raw), ArithFault::RealInvalid);
    // 15000 raw units divided by 10000 give 1.5.
    EXPECT_EQ(CurrencyToReal(15000), 1.5L);
}

}  // namespace
}  // namespace tv::script
