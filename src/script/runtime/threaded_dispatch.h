#pragma once

// Whether the decoded loop and the group runners go from step to step through tables of labels
// (threaded code) or through a switch. Labels as values need GCC or Clang; elsewhere, or built with
// TV_DECODED_THREADED=0, every runner takes its switch. One setting for all runners, so that the
// switch forms are built and tested together.
#ifndef TV_DECODED_THREADED
#if defined(__GNUC__) || defined(__clang__)
#define TV_DECODED_THREADED 1
#else
#define TV_DECODED_THREADED 0
#endif
#endif
