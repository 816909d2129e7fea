// BBitmap: an image in memory, 32 bits a pixel (blue, green, red, alpha bytes,
// as the framework keeps them). Archivable, so that programs keep their images
// among their resources.
#pragma once

#include <memory>

#include "platform/support/BArchivable.h"
#include "platform/support/BRect.h"
#include "platform/support/GraphicsDefs.h"

class QImage;

enum color_space
{
	B_NO_COLOR_SPACE = 0,
	// Alpha ignored: every pixel is opaque.
	B_RGB32 = 0x0008,
	B_RGBA32 = 0x2008,
};

class BBitmap : public BArchivable
{
public:
	BBitmap(BRect bounds, color_space space, bool acceptsViews = false);
	// From an archive: "_frame" (rect), "_cspace" (int32), "_data" (the rows).
	explicit BBitmap(BMessage* archive);
	// A copy of a toolkit image.
	BBitmap(const QImage& image, color_space space);
	~BBitmap() override;

	status_t Archive(BMessage* archive, bool deep = true) const override;
	static BArchivable* Instantiate(BMessage* archive);

	status_t InitCheck() const;
	BRect Bounds() const;
	color_space ColorSpace() const { return fSpace; }
	void* Bits();
	const void* Bits() const;
	int32 BitsLength() const;
	int32 BytesPerRow() const;
	rgb_color PixelAt(int32 x, int32 y) const;

	const QImage& Image() const { return *fImage; }

private:
	std::unique_ptr<QImage> fImage;
	color_space fSpace = B_NO_COLOR_SPACE;
};
