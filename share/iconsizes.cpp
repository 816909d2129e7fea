// iconsizes SIZE FOLDER PNG...: writes each image, scaled to SIZE x SIZE
// pixels, under its own name into FOLDER, so that the desktop finds an icon
// drawn for each size its menus and file views ask for instead of scaling one
// itself at every lookup.
#include <cstdio>
#include <string>
#include <vector>

#include <QFileInfo>
#include <QImage>
#include <QString>

#include "services/options/CommandLine.h"

namespace {

bool WriteScaled(const char* source, int size, const QString& folder)
{
	QImage image(QString::fromLocal8Bit(source));
	if (image.isNull()) {
		fprintf(stderr, "iconsizes: %s is no image\n", source);
		return false;
	}
	QString target = folder + "/" + QFileInfo(QString::fromLocal8Bit(source)).fileName();
	QImage scaled = image.convertToFormat(QImage::Format_ARGB32)
	                    .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
	if (!scaled.save(target, "PNG")) {
		fprintf(stderr, "iconsizes: cannot write %s\n", qPrintable(target));
		return false;
	}
	return true;
}

} // namespace

int main(int argc, char** argv)
{
	CommandLine line("iconsizes", "Writes each image, scaled to SIZE x SIZE pixels, under its "
	                              "own name into FOLDER.");
	int size = 0;
	std::string folder;
	std::vector<std::string> images;
	line.Options()
	    .add_option("SIZE", size, "the side in pixels")
	    ->required()
	    ->check(CLI::PositiveNumber);
	line.Options().add_option("FOLDER", folder, "the folder written to")->required();
	line.Options().add_option("PNG", images, "the images scaled")->required();
	if (int status = line.Parse(argc, argv); status >= 0)
		return status;
	for (const std::string& image : images)
		if (!WriteScaled(image.c_str(), size, QString::fromLocal8Bit(folder.c_str())))
			return 1;
	return 0;
}
