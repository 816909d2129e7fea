// Pictures on QPicture, and their archive form.
#include "platform/interface/BPicture.h"

#include <QPicture>

// Keeps recorded drawing in a QPicture of its own and carries it through archives as raw bytes.
// Archive writes the bytes with the class name, and Instantiate checks that name before building a
// picture from them.
BPicture::BPicture() : fPicture(std::make_unique<QPicture>())
{
}

BPicture::BPicture(const BPicture& other)
    : BArchivable(), fPicture(std::make_unique<QPicture>(*other.fPicture))
{
}

BPicture::BPicture(BMessage* archive) : BArchivable(archive), fPicture(std::make_unique<QPicture>())
{
	const void* data = nullptr;
	ssize_t size = 0;
	// Missing or empty data leaves the recording empty. QPicture copies the bytes, so they need
	// not outlive the archive.
	if (archive->FindData("_data", B_RAW_TYPE, &data, &size) == B_OK && size > 0)
		fPicture->setData(static_cast<const char*>(data), static_cast<uint>(size));
}

BPicture::~BPicture() = default;

status_t BPicture::Archive(BMessage* archive, bool deep) const
{
	status_t status = BArchivable::Archive(archive, deep);
	if (status != B_OK)
		return status;
	archive->AddString("class", "BPicture");
	return archive->AddData("_data", B_RAW_TYPE, fPicture->data(), fPicture->size(), false);
}

BArchivable* BPicture::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BPicture"))
		return nullptr;
	return new BPicture(archive);
}
