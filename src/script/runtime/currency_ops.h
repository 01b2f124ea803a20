#pragma once
// The arithmetic operators on a Currency, for the operators (operators.cpp) and the lowered steps
// alike: one place for what they compute.

#include <cstdint>

#include "script/common/arith.h"
#include "script/common/bytecode.h"

namespace tv::script {

// raw op= right for a Currency (`raw`, its amount times 10000) and a right operand that is a
// Currency too (`currency`: `right` is its raw amount) or another number (`right` is its value),
// op one of add, subtract, multiply and divide: computed in extended precision and rounded, halves
// to even, to a raw amount. A division by zero is the division's fault, a result beyond 64 bits an
// invalid operation; `raw` is unchanged on a fault.
[[gnu::always_inline]] inline ArithFault CurrencyOp(uint8_t op, int64_t& raw, long double right,
                                                    bool currency) {
    const auto a = static_cast<long double>(raw);
    long double r = 0;
    switch (op) {
        case calcAdd:
            r = currency ? a + right : a + right * kCurrencyScale;
            break;
        case calcSubtract:
            r = currency ? a - right : a - right * kCurrencyScale;
            break;
        case calcMultiply:
            r = currency ? a * right / kCurrencyScale : a * right;
            break;
        default: {
            long double q = 0;
            if (const ArithFault f = RealDivide(a, right, q); f != ArithFault::None) return f;
            r = currency ? q * kCurrencyScale : q;
        }
    }
    return RoundToInt64(r, raw);
}

}  // namespace tv::script
