// A disk of a few pages of its own, for the tests of what a full disk does:
// a tmpfs of the given size mounted on a temporary folder, unmounted and
// removed with everything in it. Mounting takes the right to, which a test run
// as root has, and so has one that may enter a user namespace of its own
// (before it starts any thread); elsewhere Mounted() is false and WhyNot()
// says why, for the test to skip.
#pragma once

#include <cstddef>
#include <string>

class SmallDisk
{
public:
	explicit SmallDisk(size_t bytes);
	~SmallDisk();
	SmallDisk(const SmallDisk&) = delete;
	SmallDisk& operator=(const SmallDisk&) = delete;

	bool Mounted() const { return fMounted; }
	const std::string& WhyNot() const { return fWhyNot; }
	const std::string& Path() const { return fPath; }
	std::string operator/(const std::string& name) const { return fPath + "/" + name; }

	// Fills the disk with a file of its own ("filler", a visible one) until
	// `free` bytes are left, rounded down to whole pages; false when it holds
	// too much already.
	bool LeaveFree(size_t free);

private:
	std::string fPath;
	std::string fWhyNot;
	bool fMounted = false;
};
