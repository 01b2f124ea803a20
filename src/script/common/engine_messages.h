#pragma once
// Texts that the compiler and the runtime both give, kept once so that a file reading the messages
// of both compiles.

#include <string_view>

namespace tv::script {

// The compiler's error for a type to copy that does not exist, and the runtime's text for a value
// whose type is neither an object nor an interface where the debugger reads a property path.
inline constexpr std::string_view kInvalidType = "Invalid Type";

}  // namespace tv::script
