// Colour packing and the running program's own file.
#include "services/AppServices.h"

#include <string>

#include "platform/support/OS.h"

// Colours travel as one integer with red in the top byte, and program paths come from a shared
// lookup of the executable. A red of 128 or more makes the packed value negative, which
// ValueToColor undoes by keeping the low 32 bits.
long ColorToValue(rgb_color color)
{
	uint32 packed = uint32(color.red) << 24 | uint32(color.green) << 16 | uint32(color.blue) << 8 |
	                uint32(color.alpha);
	return long(int32(packed));
}

rgb_color ValueToColor(long value)
{
	uint32 packed = uint32(value);
	return rgb_color{uint8(packed >> 24), uint8(packed >> 16), uint8(packed >> 8), uint8(packed)};
}

// The executable as the kernel knows it.
static bool ExecutablePath(BPath* path)
{
	std::string executable = executable_path();
	return !executable.empty() && path->SetTo(executable.c_str()) == B_OK;
}

void GetAppDirectoryPath(BPath* path)
{
	if (path == nullptr)
		return;
	BPath executable;
	// GetParent may fail after the lookup succeeds; either failure leaves the caller an unset
	// path.
	if (!ExecutablePath(&executable) || executable.GetParent(path) != B_OK)
		path->Unset();
}

void GetAppPath(BPath* path)
{
	if (path == nullptr)
		return;
	if (!ExecutablePath(path))
		path->Unset();
}
