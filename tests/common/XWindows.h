// The windows programs show on the test's X server, found and measured with
// xdotool, and typed and clicked at as a user would.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tests/common/Programs.h"

// The window ids xdotool prints, one a line.
inline std::vector<std::string> WindowIds(const std::string& listing)
{
	std::istringstream lines(listing);
	std::vector<std::string> windows;
	for (std::string line; std::getline(lines, line);)
		if (!line.empty())
			windows.push_back(line);
	return windows;
}

// The ids of the shown windows whose name matches the regular expression (a
// window made but not mapped yet takes no keys).
inline std::vector<std::string> WindowsNamed(const std::string& pattern)
{
	return WindowIds(Capture({"xdotool", "search", "--onlyvisible", "--name", pattern}));
}

// The windows the program showing `window` has on the screen now, the menus
// it has open among them.
inline std::vector<std::string> ShownWindowsOf(const std::string& window)
{
	std::string pid = Capture({"xdotool", "getwindowpid", window});
	while (!pid.empty() && pid.back() == '\n')
		pid.pop_back();
	return WindowIds(Capture({"xdotool", "search", "--onlyvisible", "--pid", pid}));
}

struct Geometry
{
	int x = -1, y = -1, width = 0, height = 0;
};

inline Geometry WindowGeometry(const std::string& window)
{
	std::istringstream lines(Capture({"xdotool", "getwindowgeometry", "--shell", window}));
	Geometry geometry;
	for (std::string line; std::getline(lines, line);) {
		size_t equals = line.find('=');
		if (equals == std::string::npos)
			continue;
		int value = std::stoi(line.substr(equals + 1));
		std::string name = line.substr(0, equals);
		if (name == "X")
			geometry.x = value;
		else if (name == "Y")
			geometry.y = value;
		else if (name == "WIDTH")
			geometry.width = value;
		else if (name == "HEIGHT")
			geometry.height = value;
	}
	return geometry;
}

// Keys, as the user at the window types them; the program takes them in the
// order the server had them.
inline void Type(const std::string& window, std::initializer_list<const char*> keys)
{
	Capture({"xdotool", "windowfocus", "--sync", window});
	for (const char* key : keys)
		Capture({"xdotool", "key", key});
}
