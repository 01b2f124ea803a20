#pragma once
// A routine heading of the plain form
//   procedure|function|constructor Name [( [const|var|out] A, B: Type; ... )] [: Type] ...
// read without the parser: every word an ASCII identifier, every parameter typed by a type name,
// nothing else up to the end of the heading (what follows a function's result type, or a
// procedure's parameters, is never read, as the parser does not read it). A host's method heading
// of this form parses exactly when the type names it holds are known, and parsing it makes no type,
// so it can be parsed later, when a script first calls the method. Open arrays, untyped parameters,
// comments, strings and other characters make a heading not plain: it is parsed at once.

#include <array>
#include <cstddef>
#include <string_view>

#include "script/compiler/pascal_parser.h"

namespace tv::script {

struct TPlainHeading {
    static constexpr size_t kMaxTypeNames = 16;

    TPSPasToken Kind = CSTI_EOF;  // CSTII_procedure, CSTII_function or CSTII_constructor
    std::string_view Name;        // as written
    std::array<std::string_view, kMaxTypeNames> TypeNames{};  // one per parameter group, then the result
    size_t TypeNameCount = 0;
};

// False when the heading is not plain (more than kMaxTypeNames type names included).
bool ReadPlainHeading(std::string_view text, TPlainHeading& out);

}  // namespace tv::script
