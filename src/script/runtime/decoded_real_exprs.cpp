// The runners of real expressions computed aside (run_decoded_arith.h: RealExprRun), one for each
// temporary's type and end, compiled here rather than in the decoded loop's file: that file aligns
// every label for the loop's handlers, and a runner, always called, would run the padding at each
// label its steps fall through.

#include "script/runtime/run_decoded_arith.h"

namespace tv::script::decoded_arith {

template bool RealExprRun<double, OrderEnd, bool>(const TPSStack&, int32_t, const decoded::Insn&, bool&);
template bool RealExprRun<long double, OrderEnd, bool>(const TPSStack&, int32_t, const decoded::Insn&, bool&);
template bool RealExprRun<double, FlagEnd>(const TPSStack&, int32_t, const decoded::Insn&);
template bool RealExprRun<long double, FlagEnd>(const TPSStack&, int32_t, const decoded::Insn&);
template bool RealExprRun<double, UseEnd>(const TPSStack&, int32_t, const decoded::Insn&);
template bool RealExprRun<long double, UseEnd>(const TPSStack&, int32_t, const decoded::Insn&);
template bool RealExprRun<double, ChainEnd>(const TPSStack&, int32_t, const decoded::Insn&);
template bool RealExprRun<long double, ChainEnd>(const TPSStack&, int32_t, const decoded::Insn&);

}  // namespace tv::script::decoded_arith
