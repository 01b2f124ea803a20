// The runners of real expressions computed aside (run_decoded_arith.h: RealExprRun), one for each
// temporary's type, compiled here rather than in the decoded loop's file: that file aligns
// every label for the loop's handlers, and a runner, always called, would run the padding at each
// label its steps fall through.

#include "script/runtime/run_decoded_arith.h"

namespace tv::script::decoded_arith {

template bool RealExprRun<double>(const TPSStack&, int32_t, const decoded::Insn&);
template bool RealExprRun<long double>(const TPSStack&, int32_t, const decoded::Insn&);

}  // namespace tv::script::decoded_arith
