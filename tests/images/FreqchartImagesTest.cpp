// freqchart's images: only the panel button's disclosure pictures.
#include <memory>

#include <gtest/gtest.h>

#include "images/PlotImages.h"
#include "platform/interface/BBitmap.h"
#include "platform/interface/BPicture.h"
#include "services/images/AppImages.h"

namespace {

TEST(FreqchartImagesTest, OnlyTheDisclosurePicturesAreThere)
{
	register_freqchart_images();
	// The caller owns the returned picture; the temporary unique_ptr deletes it once the check is
	// done.
	for (uint32 id : {'Popn', 'Pclo', 'Pcds'})
		EXPECT_NE(std::unique_ptr<BPicture>(GetAppPicture(id)), nullptr);
	// Ids outside this program's set must give null, not an empty bitmap.
	for (uint32 id : {'DRiL', 'DRiS', 'mDot', 'mNon'})
		EXPECT_EQ(std::unique_ptr<BBitmap>(GetAppBitmap(id)), nullptr);
}

} // namespace
