#pragma once
// The order in which a Swedish reader expects texts sorted: ... X, Y, Z, Å, Ä, Ö, an accented letter
// beside its plain letter (É with E, Ü with Y), digits before letters, without regard to case. The
// collation is the Swedish one of the system's Unicode library (ICU); texts of printable ASCII
// alone are ordered by a table taken from it, which gives the same answers without asking it.
//
// Which texts are equal is decided as AnsiCompareText (AnsiCompareStr) decides it, so that finding
// and matching a text keep their rule: texts the collation finds equal but that are not the same
// text are ordered as those two order them.

#include <string_view>

namespace tv {

// < 0, 0 or > 0 as UTF-8 text `a` sorts before, equal to or after `b`, without regard to case; 0
// exactly where AnsiCompareText gives 0.
int SwedishCompareText(std::string_view a, std::string_view b);
// As SwedishCompareText, with case deciding only between texts that are otherwise equal (the small
// letter first); 0 exactly where AnsiCompareStr gives 0.
int SwedishCompareStr(std::string_view a, std::string_view b);

}  // namespace tv
