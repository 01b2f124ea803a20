#pragma once
// The errors of this library that have no text of their own elsewhere, in one table, Swedish. The
// first three are raised as an EDatabaseError without the control's name.

#include <string_view>

namespace tv {

// KeyField or ListSource set on a lookup control bound to a lookup field, which defines both.
inline constexpr std::string_view kPropDefByLookup = "Egenskapen är redan bestämd av uppslagsfältet";
// A data source set on a control whose data source a control grid fixes. No control grid exists
// on this system, so nothing raises it yet.
inline constexpr std::string_view kDataSourceFixed = "Kontrollens datakälla bestäms av dess kontrollrutnät";
// The csSimple style asked of a pick-list combo inside a control grid (see above).
inline constexpr std::string_view kNotReplicatable = "Kontrollen kan inte användas i ett kontrollrutnät";

// A picture asked of a field that holds no picture bytes, or one whose bytes cannot be read as
// an image (the field's display name), and a metafile, which no reader here shows.
inline constexpr std::string_view kNotBlobField = "Fältet '%s' innehåller ingen bild";
inline constexpr std::string_view kPictureUnreadable = "Bilden i fältet '%s' kan inte läsas";
inline constexpr std::string_view kNoMetafileReader = "En metafil kan inte visas på det här systemet";

}  // namespace tv
