/*
 * Moves picture data between a blob field and the bitmap and picture objects. A stored value may
 * start with an 8-byte header, which PictureBytes strips, and GraphicClassOf then matches the
 * leading bytes against kMagics. AssignTo reads the field's bytes and loads them into a TBitmap
 * directly, or into a TPicture through a decoded TBitmap; Assign writes a picture's or bitmap's
 * bytes back, or clears the field. The constructors check the field's data type and report
 * kNotBlobField through DatabaseError when it does not fit.
 */
#include "controls/xdb_fields.h"

#include <QByteArray>
#include <QImage>

#include "controls/control_messages.h"
#include "platform/data/db_error.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/gui_exceptions.h"
#include "platform/gui/picture.h"
#include "platform/rtl/format.h"

namespace tv {

namespace {

struct TMagic {
    std::string_view bytes;
    TXGraphicClass graphic;
};
// The first bytes of each picture format, as a table.
constexpr TMagic kMagics[] = {
    {std::string_view("BM", 2), TXGraphicClass::Bitmap},
    {std::string_view("\xD7\xCD\xC6\x9A", 4), TXGraphicClass::Metafile},
    {std::string_view("\xFF\xD8\xFF\xE0", 4), TXGraphicClass::Jpeg},
    {std::string_view("\xFF\xD8\xFF\xE1", 4), TXGraphicClass::Jpeg},
    {std::string_view("\x00\x00\x01\x00", 4), TXGraphicClass::Icon},
};

bool HasBlobHeader(std::string_view bytes) {
    return bytes.size() >= 8 && bytes.substr(0, 4) == std::string_view("\x01\x00\x00\x01", 4);
}

}  // namespace

std::string_view PictureBytes(std::string_view bytes) {
    return HasBlobHeader(bytes) ? bytes.substr(8) : bytes;
}

TXGraphicClass GraphicClassOf(std::string_view bytes) {
    // Values of 8 bytes or fewer are never classified, headerless or not; a 9-byte value starting
    // with "BM" and no header gives Bitmap.
    if (bytes.size() <= 8) return TXGraphicClass::None;
    const std::string_view picture = PictureBytes(bytes);
    // The first entry whose bytes prefix the picture wins; substr clamps on short data, so data
    // shorter than an entry simply fails to match it.
    for (const TMagic& magic : kMagics)
        if (picture.substr(0, magic.bytes.size()) == magic.bytes) return magic.graphic;
    return TXGraphicClass::None;
}

TXBlobField::TXBlobField(TField& field) : fField(field) {
    if (!IsBlobType(field.DataType())) DatabaseError(kNotBlobField, {field.DisplayName()});
}

// The base constructor has already accepted any blob type; a graphic field must further be exactly
// ftGraphic.
TXGraphicField::TXGraphicField(TField& field) : TXBlobField(field) {
    if (field.DataType() != TFieldType::ftGraphic) DatabaseError(kNotBlobField, {field.DisplayName()});
}

TXGraphicClass TXBlobField::GraphicClass() const {
    return GraphicClassOf(fField.AsString());
}

void TXBlobField::AssignTo(TPersistent* dest) const {
    const std::string bytes = fField.AsString();
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        // Under 8 bytes the bitmap is left as it was; otherwise it loads the bytes after any
        // header.
        if (bytes.size() >= 8) bitmap->LoadFromBytes(PictureBytes(bytes));
        return;
    }
    auto* picture = dynamic_cast<TPicture*>(dest);
    // Any other destination assigns itself from the field.
    if (!picture) return dest->Assign(&fField);
    const TXGraphicClass graphic = GraphicClassOf(bytes);
    // Unrecognised data leaves the picture unchanged.
    if (graphic == TXGraphicClass::None) return;
    if (graphic == TXGraphicClass::Metafile) throw EInvalidGraphic(std::string(kNoMetafileReader));
    const std::string_view data = PictureBytes(bytes);
    TBitmap loaded;
    if (graphic == TXGraphicClass::Bitmap) {
        loaded.LoadFromBytes(data);
    } else {
        // fromRawData does not copy, so `data` must stay alive through decoding; it points into
        // the local `bytes`, which outlives this call. Icons and both JPEG variants decode by
        // their format hint.
        const QImage image = QImage::fromData(QByteArray::fromRawData(data.data(), static_cast<int>(data.size())),
                                              graphic == TXGraphicClass::Jpeg ? "JPG" : "ICO");
        // A failed decode raises with the field's display name instead of leaving the picture
        // empty.
        if (image.isNull()) throw EInvalidGraphic(Format(kPictureUnreadable, {fField.DisplayName()}));
        loaded.SetImage(image);
    }
    picture->SetGraphic(&loaded);
}

void TXBlobField::Assign(TPersistent* source) {
    // A null source empties the field.
    if (!source) return fField.Clear();
    if (auto* picture = dynamic_cast<TPicture*>(source)) {
        if (!picture->Graphic()) return fField.Clear();
        // A picture is stored as the bytes of its Bitmap(), written without a header; PictureBytes
        // passes such headerless data through unchanged when it is read back.
        return fField.SetAsString(picture->Bitmap()->SaveToBytes());
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(source)) return fField.SetAsString(bitmap->SaveToBytes());
    fField.Assign(source);
}

}  // namespace tv
