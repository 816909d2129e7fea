// BPicture: recorded drawing that a view can replay anywhere. Recorded with
// BView::BeginPicture / EndPicture; archivable for the resources.
#pragma once

#include <memory>

#include "platform/support/BArchivable.h"

class QPicture;

class BPicture : public BArchivable
{
public:
	BPicture();
	BPicture(const BPicture& other);
	// From an archive: "_data", the recorded drawing.
	explicit BPicture(BMessage* archive);
	~BPicture() override;

	status_t Archive(BMessage* archive, bool deep = true) const override;
	static BArchivable* Instantiate(BMessage* archive);

	QPicture& Recording() { return *fPicture; }
	const QPicture& Recording() const { return *fPicture; }

private:
	std::unique_ptr<QPicture> fPicture;
};
