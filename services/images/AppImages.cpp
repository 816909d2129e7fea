// Loading images from the program's own resources.
#include "services/images/AppImages.h"

#include <memory>

#include "platform/interface/BBitmap.h"
#include "platform/interface/BPicture.h"
#include "platform/interface/BResources.h"
#include "platform/storage/BFile.h"
#include "platform/storage/BPath.h"
#include "services/AppServices.h"

namespace {

// The object archived in the 'RAWT' resource `id`, or nullptr.
BArchivable* LoadImageObject(uint32 id)
{
	BPath path;
	GetAppPath(&path);
	if (path.Path() == nullptr)
		return nullptr;
	BFile file(path.Path(), B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return nullptr;
	BResources resources(&file);
	size_t size = 0;
	const void* data = resources.LoadResource(B_RAW_TYPE, int32(id), &size);
	if (data == nullptr)
		return nullptr;
	BMessage archive;
	// `data` belongs to `resources`, so the archive has to be unflattened while that is still in
	// scope.
	if (archive.Unflatten(data, size) != B_OK)
		return nullptr;
	return instantiate_object(&archive);
}

// An object of another class makes the cast give nullptr; it then stays with the unique_ptr and is
// deleted on return. Only a match is released, which hands ownership to the caller.
template <typename Image> Image* LoadImage(uint32 id)
{
	std::unique_ptr<BArchivable> object(LoadImageObject(id));
	auto* image = dynamic_cast<Image*>(object.get());
	if (image != nullptr)
		object.release();
	return image;
}

} // namespace

// The cast inside LoadImage decides by class, so the id of a picture gives nullptr here.
BBitmap* GetAppBitmap(uint32 id)
{
	return LoadImage<BBitmap>(id);
}

BPicture* GetAppPicture(uint32 id)
{
	return LoadImage<BPicture>(id);
}
