#pragma once
// The errors of this library that have no text of their own elsewhere, in one table, Swedish.

#include <string_view>

namespace tv {

// KeyField or ListSource set on a lookup control bound to a lookup field, which defines both;
// raised as an EDatabaseError without the control's name.
inline constexpr std::string_view kPropDefByLookup = "Egenskapen är redan bestämd av uppslagsfältet";

// A picture asked of a field that holds no picture bytes, or one whose bytes cannot be read as
// an image (the field's display name), and a metafile, which no reader here shows.
inline constexpr std::string_view kNotBlobField = "Fältet '%s' innehåller ingen bild";
inline constexpr std::string_view kPictureUnreadable = "Bilden i fältet '%s' kan inte läsas";
inline constexpr std::string_view kNoMetafileReader = "En metafil kan inte visas på det här systemet";

}  // namespace tv
