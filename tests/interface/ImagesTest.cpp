// Bitmaps and pictures through their archives and the program's resources.
#include <memory>

#include <gtest/gtest.h>

#include "platform/interface/BBitmap.h"
#include "platform/interface/BPicture.h"
#include "platform/interface/BResources.h"
#include "platform/storage/BFile.h"
#include "tests/common/GuiTestUtil.h"

namespace {

// Turns a bitmap and a picture into messages, rebuilds both with instantiate_object and compares
// their pixels, then checks that a file other than the program offers no resources.
TEST(ImagesTest, ArchivesRebuildTheSameImage)
{
	BBitmap bitmap(BRect(0, 0, 1, 0), B_RGBA32);
	static_cast<uint32*>(bitmap.Bits())[0] = 0xff102030;
	BMessage archive;
	bitmap.Archive(&archive);
	std::unique_ptr<BArchivable> object(instantiate_object(&archive));
	auto* copy = dynamic_cast<BBitmap*>(object.get());
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->Bounds(), BRect(0, 0, 1, 0));
	EXPECT_EQ(copy->PixelAt(0, 0), (rgb_color{0x10, 0x20, 0x30, 0xff}));
	// The second pixel was never written, so its alpha must still be 0 after the round trip.
	EXPECT_EQ(copy->PixelAt(1, 0).alpha, 0);

	BMessage lying(archive);
	// The frame now claims 100 by 100 pixels while the archive holds data for two, so Instantiate
	// must return null rather than read past the data.
	lying.ReplaceRect("_frame", BRect(0, 0, 99, 99));
	EXPECT_EQ(BBitmap::Instantiate(&lying), nullptr);

	BPicture picture;
	DrawingView recorder([](BView*) {});
	recorder.BeginPicture(&picture);
	recorder.FillRect(BRect(1, 1, 2, 2));
	recorder.EndPicture();
	BMessage pictureArchive;
	picture.Archive(&pictureArchive);
	std::unique_ptr<BArchivable> rebuilt(instantiate_object(&pictureArchive));
	auto* replay = dynamic_cast<BPicture*>(rebuilt.get());
	ASSERT_NE(replay, nullptr);
	QImage image = RenderDrawing([replay](BView* v) { v->DrawPicture(replay, BPoint(0, 0)); });
	// The rectangle from 1 to 2 each way is 2 by 2 pixels.
	EXPECT_EQ(CountPixels(image, kBlackPixel), 4);
	EXPECT_EQ(image.pixel(1, 1), kBlackPixel);
}

TEST(ResourcesTest, OnlyTheProgramsOwnFileHasResources)
{
	BFile other("/etc/hostname", B_READ_ONLY);
	BResources resources(&other);
	EXPECT_NE(resources.InitCheck(), B_OK);
	size_t size = 0;
	EXPECT_EQ(resources.LoadResource('RAWT', 'mDot', &size), nullptr);
}

} // namespace
