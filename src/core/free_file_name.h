#pragma once
// A file that goes where one of its name lies already, and must not replace it (a failed file in
// "felaktiga", which may be the only copy of its data), takes the first numbered name free beside
// it: "order.xml" becomes "order.2.xml", then "order.3.xml" and so on.

#include <functional>
#include <string>
#include <string_view>

namespace tv {

// `target` with the number `number` before its extension ("a/order.xml", 2 → "a/order.2.xml"; a
// name without one, or nothing but one, gets it at its end), its name part cut where the number
// would make it longer than a file system takes.
std::string NumberedFileName(std::string_view target, int number);

// Puts a file at `target`, or at the first numbered name no entry of the folder has: `place`
// moves it to the path it is given, refusing one that exists, and raises when it cannot. A name
// that another program took meanwhile is passed over; any other failure is raised. Returns the
// path the file went to.
std::string PlaceUnderFreeName(const std::string& target,
                               const std::function<void(const std::string&)>& place);

}  // namespace tv
