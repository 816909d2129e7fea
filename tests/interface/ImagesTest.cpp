// Bitmaps and pictures through their archives and the program's resources.
#include <memory>

#include <gtest/gtest.h>

#include "AppImages.h"
#include "BBitmap.h"
#include "BFile.h"
#include "BPicture.h"
#include "BResources.h"
#include "GuiTestUtil.h"

namespace {

std::vector<char> Flattened(const BArchivable& object)
{
	BMessage archive;
	EXPECT_EQ(object.Archive(&archive, true), B_OK);
	std::vector<char> bytes(archive.FlattenedSize());
	EXPECT_EQ(archive.Flatten(bytes.data(), bytes.size()), B_OK);
	return bytes;
}

std::vector<char> TwoPixels()
{
	BBitmap bitmap(BRect(0, 0, 1, 0), B_RGBA32);
	auto* bits = static_cast<uint32*>(bitmap.Bits());
	bits[0] = 0xff102030;
	bits[1] = 0x00000000;
	return Flattened(bitmap);
}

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
	EXPECT_EQ(copy->PixelAt(1, 0).alpha, 0);

	BMessage lying(archive);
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
	EXPECT_EQ(CountPixels(image, kBlackPixel), 4);
	EXPECT_EQ(image.pixel(1, 1), kBlackPixel);
}

// The test program's own resources: a bitmap, a picture and a resource that is
// no message at all.
class ResourcesTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		static std::vector<char> bitmap = TwoPixels();
		static std::vector<char> picture = Flattened(BPicture());
		static const char garbage[] = "not a message";
		static const resource_entry entries[] = {
		    {'RAWT', 'mDot', "Small_Dot.bmp", bitmap.data(), bitmap.size()},
		    {'RAWT', 'Popn', "SmCtrlOpened.BMP", picture.data(), picture.size()},
		    {'RAWT', 'junk', "junk", garbage, sizeof(garbage)},
		};
		register_app_resources(entries, 3);
	}
};

TEST_F(ResourcesTest, ImagesComeOnlyAsTheirOwnClass)
{
	std::unique_ptr<BBitmap> bitmap(GetAppBitmap('mDot'));
	ASSERT_NE(bitmap, nullptr);
	EXPECT_EQ(bitmap->PixelAt(0, 0), (rgb_color{0x10, 0x20, 0x30, 0xff}));
	std::unique_ptr<BPicture> picture(GetAppPicture('Popn'));
	EXPECT_NE(picture, nullptr);

	EXPECT_EQ(GetAppPicture('mDot'), nullptr);
	EXPECT_EQ(GetAppBitmap('Popn'), nullptr);
	EXPECT_EQ(GetAppBitmap('none'), nullptr);
	EXPECT_EQ(GetAppBitmap('junk'), nullptr);
}

TEST_F(ResourcesTest, OnlyTheProgramsOwnFileHasResources)
{
	BFile other("/etc/hostname", B_READ_ONLY);
	BResources resources(&other);
	EXPECT_NE(resources.InitCheck(), B_OK);
	size_t size = 0;
	EXPECT_EQ(resources.LoadResource('RAWT', 'mDot', &size), nullptr);
}

} // namespace
