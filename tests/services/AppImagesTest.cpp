// The program's images: rebuilt from its resources, each only as its own class.
#include "services/images/AppImages.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/interface/BBitmap.h"
#include "platform/interface/BPicture.h"
#include "platform/interface/BResources.h"

namespace {

// The bytes an object has as a resource: archived deeply into a message, then flattened into a
// buffer of exactly its size. The checks are EXPECT because ASSERT cannot be used in a function
// that returns a value.
std::vector<char> Flattened(const BArchivable& object)
{
	BMessage archive;
	EXPECT_EQ(object.Archive(&archive, true), B_OK);
	std::vector<char> bytes(archive.FlattenedSize());
	EXPECT_EQ(archive.Flatten(bytes.data(), bytes.size()), B_OK);
	return bytes;
}

// The rectangle includes its edges, so 0 to 1 by 0 to 0 is two pixels wide and one high. The first
// is opaque with red 10, green 20 and blue 30 in hex, which the test reads back.
std::vector<char> TwoPixels()
{
	BBitmap bitmap(BRect(0, 0, 1, 0), B_RGBA32);
	auto* bits = static_cast<uint32*>(bitmap.Bits());
	bits[0] = 0xff102030;
	bits[1] = 0x00000000;
	return Flattened(bitmap);
}

// The test program's own resources: a bitmap, a picture and a resource that is
// no message at all.
class ResourcesTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// Static, because the entries hold bare pointers to these bytes and the tests run after
		// this function has returned.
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

	// These two resources exist but hold the other class, so they must give null rather than an
	// object of the wrong type.
	EXPECT_EQ(GetAppPicture('mDot'), nullptr);
	EXPECT_EQ(GetAppBitmap('Popn'), nullptr);
	EXPECT_EQ(GetAppBitmap('none'), nullptr);
	EXPECT_EQ(GetAppBitmap('junk'), nullptr);
}

} // namespace
