/*
 * Keeps a bitmap's pixels in a QImage that the bitmap owns. The bitmap draws on them through a
 * TCanvas attached to that image, and the canvas's OnChange reports every drawing as Changed. A
 * null image means empty, but the size last asked for is remembered, so Width and Height can still
 * report it. Files, streams and bytes pass through the image codec: bytes and streams always use
 * BMP, and files use the format their name gives. Clipboard and resource loading always raise.
 * Assign and SetHandle copy pixels from another bitmap.
 */
#include "platform/gui/bitmap.h"

#include <QImage>
#include <QPainter>

#include "platform/gui/gui_exceptions.h"
#include "platform/gui/image_file.h"
#include "platform/gui/qt_support.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/format.h"
#include "platform/rtl/object_handles.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/text_file.h"

namespace tv {

namespace {

constexpr std::string_view kNoClipboardFormat = "Unsupported clipboard format";
constexpr std::string_view kResourceNotFound = "Resource %s not found";
constexpr std::string_view kInvalidBitmapHandle = "Invalid bitmap handle ";

constexpr std::string_view kBitmapTooLarge = "Bitmap too large: %d x %d pixels";
// The most pixels a bitmap holds (256 MiB of them), as no image a file or stream gives is larger:
// a size beyond it is refused before anything is allocated.
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;

// Pixels of new areas are white, as a fresh bitmap is.
QImage BlankImage(int w, int h) {
    QImage img;
    // The product is taken in 64 bits, so large sides cannot overflow it. An allocation that fails
    // leaves the image null and raises the same error.
    if (static_cast<int64_t>(w) * h <= kMaxBitmapPixels) img = QImage(w, h, QImage::Format_RGB32);
    if (img.isNull()) throw EOutOfResources(Format(kBitmapTooLarge, {TVarRec(w), TVarRec(h)}));
    img.fill(Qt::white);
    return img;
}

}  // namespace

const TClassInfo& TBitmap::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TBitmap>("TBitmap").Build();
    return info;
}

TBitmap::TBitmap() : fImage(std::make_unique<QImage>()), fCanvas(std::make_unique<TCanvas>()) {
    // The canvas keeps this pointer. Later changes assign to *fImage rather than replacing the
    // unique_ptr, so the pointer stays valid.
    fCanvas->AttachImage(fImage.get());
    fCanvas->OnChange = [this](TObject*) { Changed(); };
}

TBitmap::~TBitmap() {
    // Cleared first, so nothing the canvas does while it is destroyed calls Changed on a bitmap
    // that is being destroyed.
    fCanvas->OnChange = nullptr;
}

bool TBitmap::Empty() const {
    return fImage->isNull();
}

int TBitmap::Width() const {
    // An empty bitmap reports the size SetSize remembered. For example, after SetSize(10, 0),
    // Width is 10 and Height is 0.
    return fImage->isNull() ? fEmptyWidth : fImage->width();
}

int TBitmap::Height() const {
    return fImage->isNull() ? fEmptyHeight : fImage->height();
}

void TBitmap::SetSize(int AWidth, int AHeight) {
    // Negative sizes count as zero. An unchanged size returns without calling Changed.
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == Width() && AHeight == Height()) return;
    if (AWidth == 0 || AHeight == 0) {
        *fImage = QImage();
    } else {
        QImage img = BlankImage(AWidth, AHeight);  // a size refused leaves the bitmap as it was
        if (!fImage->isNull()) {
            QPainter p(&img);
            // Source mode copies the old pixels, alpha included, instead of blending them. Growing
            // leaves white beyond the old area, and shrinking crops.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, *fImage);
        }
        *fImage = std::move(img);
    }
    fEmptyWidth = AWidth;
    fEmptyHeight = AHeight;
    Changed();
}

void TBitmap::SetImage(const QImage& image) {
    // A new image drops any remembered empty size.
    fEmptyWidth = fEmptyHeight = 0;
    // Images with an alpha channel (glyphs from PNG files) keep it.
    if (image.isNull())
        *fImage = QImage();
    else
        *fImage =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (fMonochrome) SetMonochrome(true);
    Changed();
}

void TBitmap::LoadFromFile(std::string_view FileName) {
    LoadFromBytes(ReadFileBytes(FileName));
}

void TBitmap::SaveToFile(std::string_view FileName) const {
    // The file's format comes from its name, whereas SaveToBytes always writes BMP.
    WriteFileBytes(FileName, EncodeImage(*fImage, ImageFormatForName(FileName)));
}

void TBitmap::LoadFromStream(TStream& Stream) {
    LoadFromBytes(ReadImageBytes(Stream));
}

void TBitmap::SaveToStream(TStream& Stream) const {
    const std::string bytes = SaveToBytes();
    Stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TBitmap::LoadFromBytes(std::string_view Bytes) {
    SetImage(DecodeImage(Bytes));
}

std::string TBitmap::SaveToBytes() const {
    return EncodeImage(*fImage, "BMP");
}

int32_t TBitmap::Handle() const {
    // An empty bitmap has handle 0. Otherwise the handle is this object's entry in TObjectHandles.
    return Empty() ? 0 : TObjectHandles::HandleOf(this);
}

void TBitmap::SetHandle(int32_t value) {
    if (value == 0) {
        SetSize(0, 0);
        return;
    }
    auto* other = dynamic_cast<TBitmap*>(TObjectHandles::ObjectOf(value));
    if (!other) throw EInvalidHandle(std::string(kInvalidBitmapHandle) + std::to_string(value));
    // Setting the bitmap's own handle changes nothing. Another bitmap's handle copies its pixels.
    if (other != this) SetImage(*other->fImage);
}

void TBitmap::LoadFromClipboardFormat(uint16_t, int32_t, int32_t) {
    throw EInvalidGraphic(std::string(kNoClipboardFormat));
}

void TBitmap::SaveToClipboardFormat(uint16_t&, int32_t&, int32_t&) const {
    throw EInvalidGraphic(std::string(kNoClipboardFormat));
}

void TBitmap::LoadFromResourceName(int32_t, std::string_view ResName) {
    throw EResNotFound(Format(kResourceNotFound, {ResName}));
}

void TBitmap::LoadFromResourceID(int32_t Instance, int32_t ResID) {
    // The ID becomes decimal text, so ID 101 raises "Resource 101 not found".
    LoadFromResourceName(Instance, std::to_string(ResID));
}

void TBitmap::SetMonochrome(bool value) {
    if (value == fMonochrome) return;
    fMonochrome = value;
    // Thresholding to one bit and converting back to RGB32 leaves only black and white pixels in a
    // format that draws like any other. Turning monochrome off does not bring the colours back.
    if (value && !fImage->isNull()) {
        *fImage = fImage->convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
                      .convertToFormat(QImage::Format_RGB32);
    }
    Changed();
}

int32_t TBitmap::ReleasePalette() {
    // Returns the stored palette value and forgets it.
    const int32_t p = fPalette;
    fPalette = 0;
    return p;
}

TColor TBitmap::TransparentColor() const {
    if (fTransparentColor != clDefault) return fTransparentColor;
    if (Empty()) return clDefault;
    // Without an explicit colour, the bottom-left pixel, at (0, height-1), gives the transparent
    // colour.
    return FromQColor(QColor(fImage->pixel(0, fImage->height() - 1)));
}

void TBitmap::SetTransparentColor(TColor value) {
    if (value == fTransparentColor) return;
    fTransparentColor = value;
    Changed();
}

void TBitmap::Assign(TPersistent* Source) {
    if (!Source) {
        SetSize(0, 0);
        return;
    }
    auto* b = dynamic_cast<TBitmap*>(Source);
    // Sources that are not bitmaps go to the base class's Assign.
    if (!b) return TGraphic::Assign(Source);
    if (b == this) return;
    *fImage = *b->fImage;
    fEmptyWidth = b->fEmptyWidth;
    fEmptyHeight = b->fEmptyHeight;
    fMonochrome = b->fMonochrome;
    fPalette = b->fPalette;
    fTransparentColor = b->fTransparentColor;
    // Transparency goes through its setter only when it differs.
    if (b->Transparent() != Transparent()) SetTransparent(b->Transparent());
    Changed();
}

void TBitmap::DrawTo(QPainter& painter, const QRect& target) const {
    if (Empty()) return;
    if (!Transparent()) {
        painter.drawImage(target, *fImage);
        return;
    }
    // A transparent bitmap is drawn from a copy passed through WithoutColor with its transparent
    // colour.
    painter.drawImage(target, WithoutColor(*fImage, ToQColor(TransparentColor())));
}

}  // namespace tv
