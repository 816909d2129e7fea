// Bitmaps on QImage, and their archive form.
#include "platform/interface/BBitmap.h"

#include <cmath>
#include <cstring>

#include <QImage>

namespace {

// Archived bitmaps larger than this are refused (a resource is small).
constexpr int32 kMaxSide = 4096;

} // namespace

// A refused size or color space leaves the null image made here, which InitCheck() reports as
// B_NO_INIT.
BBitmap::BBitmap(BRect bounds, color_space space, bool)
    : fImage(std::make_unique<QImage>()), fSpace(space)
{
	// Bounds name the first and last pixel, so a rect from 0 to 31 is 32 pixels wide; Bounds()
	// takes the 1 off again.
	int32 width = static_cast<int32>(std::lround(bounds.Width())) + 1;
	int32 height = static_cast<int32>(std::lround(bounds.Height())) + 1;
	if (!bounds.IsValid() || width > kMaxSide || height > kMaxSide ||
	    (space != B_RGB32 && space != B_RGBA32))
		return;
	*fImage = QImage(width, height, QImage::Format_ARGB32);
	fImage->fill(space == B_RGB32 ? Qt::white : Qt::transparent);
}

// Converting to the one format used here keeps Bits(), BytesPerRow() and PixelAt() valid for
// whatever format the image came in.
BBitmap::BBitmap(const QImage& image, color_space space)
    : fImage(std::make_unique<QImage>(image.convertToFormat(QImage::Format_ARGB32))), fSpace(space)
{
}

BBitmap::BBitmap(BMessage* archive) : BArchivable(archive), fImage(std::make_unique<QImage>())
{
	BRect frame;
	int32 space = 0;
	const void* data = nullptr;
	ssize_t size = 0;
	if (archive->FindRect("_frame", &frame) != B_OK ||
	    archive->FindInt32("_cspace", &space) != B_OK ||
	    archive->FindData("_data", B_RAW_TYPE, &data, &size) != B_OK)
		return;
	// A scratch bitmap puts the archived frame and color space through the same checks as a new
	// bitmap, and tells how many bytes they call for.
	BBitmap shaped(frame, static_cast<color_space>(space));
	// The length must match exactly, or the copy would run past one of the two buffers. A 32 by 32
	// bitmap needs 32 * 32 * 4 = 4096 bytes.
	if (shaped.InitCheck() != B_OK || size != shaped.BitsLength())
		return;
	std::memcpy(shaped.Bits(), data, size);
	// Taken over only once everything fits; until then this bitmap stays null.
	fImage = std::move(shaped.fImage);
	fSpace = shaped.fSpace;
}

BBitmap::~BBitmap() = default;

status_t BBitmap::Archive(BMessage* archive, bool deep) const
{
	status_t status = BArchivable::Archive(archive, deep);
	if (status != B_OK)
		return status;
	archive->AddString("class", "BBitmap");
	archive->AddRect("_frame", Bounds());
	archive->AddInt32("_cspace", fSpace);
	return archive->AddData("_data", B_RAW_TYPE, Bits(), BitsLength(), true);
}

BArchivable* BBitmap::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BBitmap"))
		return nullptr;
	auto* bitmap = new BBitmap(archive);
	// The constructor can't return an error, so a bitmap it left null is deleted here. The caller
	// gets either null or a usable bitmap that it owns.
	if (bitmap->InitCheck() != B_OK) {
		delete bitmap;
		return nullptr;
	}
	return bitmap;
}

status_t BBitmap::InitCheck() const
{
	return fImage->isNull() ? B_NO_INIT : B_OK;
}

BRect BBitmap::Bounds() const
{
	if (fImage->isNull())
		return BRect();
	return BRect(0, 0, fImage->width() - 1, fImage->height() - 1);
}

// QImage shares pixels between copies; bits() detaches first, so writes through this pointer don't
// reach a copy taken from Image(). The const form avoids that copying.
void* BBitmap::Bits()
{
	return fImage->isNull() ? nullptr : fImage->bits();
}

const void* BBitmap::Bits() const
{
	return fImage->isNull() ? nullptr : fImage->constBits();
}

// The side limit keeps this within int32 for bitmaps made from bounds: 4096 * 4096 * 4 is
// 67,108,864.
int32 BBitmap::BitsLength() const
{
	return static_cast<int32>(fImage->sizeInBytes());
}

int32 BBitmap::BytesPerRow() const
{
	return static_cast<int32>(fImage->bytesPerLine());
}

rgb_color BBitmap::PixelAt(int32 x, int32 y) const
{
	// Outside the image the answer is transparent black, the same as a pixel that holds it.
	if (!fImage->valid(x, y))
		return {0, 0, 0, 0};
	QRgb pixel = fImage->pixel(x, y);
	// The alpha byte of a B_RGB32 bitmap may hold anything written through Bits(), so it is not
	// read.
	return {uint8(qRed(pixel)), uint8(qGreen(pixel)), uint8(qBlue(pixel)),
	        uint8(fSpace == B_RGB32 ? 255 : qAlpha(pixel))};
}
