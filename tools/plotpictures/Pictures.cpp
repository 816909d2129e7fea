// The plotters' picture programs' shared pieces.
#include "tools/plotpictures/Pictures.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "platform/app/LooperLock.h"
#include "platform/interface/BWindow.h"
#include "platform/support/BMessage.h"

// Moves flattened messages between files and memory, lets pending events run before a window is
// grabbed into a PNG file, and gives a run a throwaway folder. UsePrivateFolders has to come
// before the QApplication is constructed, since Qt chooses its platform from the environment then;
// the folder it returns is later handed to RemoveFolder.
bool ReadMessage(const std::string& path, BMessage* message)
{
	FILE* file = fopen(path.c_str(), "rb");
	if (file == nullptr)
		return false;
	std::string bytes;
	char buffer[65536];
	for (size_t n; (n = fread(buffer, 1, sizeof(buffer), file)) > 0;)
		bytes.append(buffer, n);
	fclose(file);
	return message->Unflatten(bytes.data(), bytes.size()) == B_OK;
}

bool WriteMessage(const std::string& path, const BMessage& message)
{
	std::string bytes(size_t(message.FlattenedSize()), '\0');
	message.Flatten(bytes.data(), ssize_t(bytes.size()));
	FILE* file = fopen(path.c_str(), "wb");
	if (file == nullptr)
		return false;
	bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
	// fclose stands first so that the file is closed even after a short write; it also flushes
	// buffered bytes, so its failure counts as a failed write.
	return fclose(file) == 0 && written;
}

void Settle()
{
	// Handling one event may post others, hence several passes; ten is a fixed bound, not a wait
	// for an empty queue.
	for (int i = 0; i < 10; i++)
		QCoreApplication::processEvents();
}

bool Shoot(BWindow* window, const std::string& path)
{
	Settle();
	QImage image;
	{
		// The pending update and the grab share one lock, which is released before the file is
		// written.
		LooperLock lock(window);
		window->UpdateIfNeeded();
		image = window->Widget()->grab().toImage();
	}
	bool saved = image.save(path.c_str(), "PNG");
	printf("  %s\n", path.c_str());
	return saved;
}

// The application registers like any other; its roster entry and
// preferences stay in a folder of its own.
std::string UsePrivateFolders()
{
	// mkdtemp replaces the X's in place, so this must be a writable array.
	char runtime[] = "/tmp/qv-pictures-XXXXXX";
	if (mkdtemp(runtime) == nullptr)
		return "";
	setenv("XDG_RUNTIME_DIR", runtime, 1);
	setenv("XDG_CONFIG_HOME", runtime, 1);
	setenv("XDG_DATA_HOME", runtime, 1);
	setenv("QT_QPA_PLATFORM", "offscreen", 1);
	return runtime;
}

bool RemoveFolder(const std::string& folder)
{
	std::string clean = "rm -rf '" + folder + "'";
	return system(clean.c_str()) == 0;
}
