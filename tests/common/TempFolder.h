// A folder of a test's own under /tmp, removed with everything in it.
#pragma once

#include <string>

class TempFolder
{
public:
	TempFolder();
	~TempFolder();
	TempFolder(const TempFolder&) = delete;
	TempFolder& operator=(const TempFolder&) = delete;

	const std::string& Path() const { return fPath; }
	// The path of `name` inside the folder.
	std::string operator/(const std::string& name) const { return fPath + "/" + name; }

private:
	std::string fPath;
};
