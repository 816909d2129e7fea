// Archiving and the class registry.
#include <gtest/gtest.h>

#include "platform/support/BArchivable.h"

namespace {

// Writes a small object into a BMessage and has it built again from nothing but the class name
// stored there. instantiate_object looks up the function registered under that name, and the
// function checks the name once more before it constructs, so a direct call with another class's
// archive gives null too. Both tests register the function themselves, so neither depends on the
// other having run.
class Sample : public BArchivable
{
public:
	explicit Sample(int32 value) : fValue(value) {}
	explicit Sample(BMessage* archive)
	    : BArchivable(archive), fValue(archive->FindInt32("value", 0))
	{
	}

	status_t Archive(BMessage* archive, bool deep) const override
	{
		status_t status = BArchivable::Archive(archive, deep);
		if (status == B_OK)
			status = archive->AddString("class", "Sample");
		if (status == B_OK)
			status = archive->AddInt32("value", fValue);
		return status;
	}

	static BArchivable* Instantiate(BMessage* archive)
	{
		// The name has to be checked first, since the constructor takes any message and turns a
		// missing "value" into 0.
		if (!validate_instantiation(archive, "Sample"))
			return nullptr;
		return new Sample(archive);
	}

	int32 fValue;
};

} // namespace

TEST(BArchivable, RebuildsThroughTheRegistry)
{
	register_instantiation_func("Sample", Sample::Instantiate);
	BMessage archive;
	ASSERT_EQ(Sample(17).Archive(&archive, true), B_OK);
	EXPECT_STREQ(archive.FindString("class"), "Sample");

	std::unique_ptr<BArchivable> object(instantiate_object(&archive));
	auto* sample = dynamic_cast<Sample*>(object.get());
	ASSERT_NE(sample, nullptr);
	EXPECT_EQ(sample->fValue, 17);
}

TEST(BArchivable, RefusesAnotherClassOrNone)
{
	register_instantiation_func("Sample", Sample::Instantiate);
	BMessage other;
	other.AddString("class", "QVData");
	EXPECT_FALSE(validate_instantiation(&other, "Sample"));
	EXPECT_EQ(Sample::Instantiate(&other), nullptr);
	EXPECT_EQ(instantiate_object(&other), nullptr); // not registered

	BMessage none;
	none.AddInt32("value", 1);
	EXPECT_EQ(instantiate_object(&none), nullptr);
	EXPECT_EQ(Sample::Instantiate(&none), nullptr);
	EXPECT_EQ(instantiate_object(nullptr), nullptr);
	EXPECT_FALSE(validate_instantiation(nullptr, "Sample"));

	// With null registered, even a good archive has nothing to build it.
	register_instantiation_func("Sample", nullptr);
	BMessage archive;
	Sample(1).Archive(&archive, true);
	EXPECT_EQ(instantiate_object(&archive), nullptr);
}
