// iconsizes SIZE FOLDER PNG...: writes each image, scaled to SIZE x SIZE
// pixels, under its own name into FOLDER, so that the desktop finds an icon
// drawn for each size its menus and file views ask for instead of scaling one
// itself at every lookup.
#include <cstdio>
#include <cstdlib>

#include <QFileInfo>
#include <QImage>
#include <QString>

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
	int size = argc > 3 ? atoi(argv[1]) : 0;
	if (size <= 0) {
		fprintf(stderr, "usage: iconsizes SIZE FOLDER PNG...\n");
		return 2;
	}
	QString folder = QString::fromLocal8Bit(argv[2]);
	for (int i = 3; i < argc; i++)
		if (!WriteScaled(argv[i], size, folder))
			return 1;
	return 0;
}
