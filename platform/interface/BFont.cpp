// Fonts and their metrics through Qt.
#include "platform/interface/BFont.h"

#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QString>

namespace {

const BFont kPlain;
const BFont kBold = [] {
	BFont font;
	font.SetFace(BFont::kBold);
	return font;
}();
const BFont kFixed = [] {
	BFont font;
	font.SetFace(BFont::kFixed);
	return font;
}();

} // namespace

const BFont* be_plain_font = &kPlain;
const BFont* be_bold_font = &kBold;
const BFont* be_fixed_font = &kFixed;

BFont::BFont() = default;

BFont::BFont(const BFont* font)
{
	if (font != nullptr)
		*this = *font;
}

QFont BFont::ToQFont() const
{
	QFont font(fFace == kFixed ? QStringLiteral("DejaVu Sans Mono")
	                           : QStringLiteral("DejaVu Sans"));
	font.setStyleHint(fFace == kFixed ? QFont::Monospace : QFont::SansSerif);
	font.setPixelSize(std::max(1, static_cast<int>(std::lround(fSize))));
	font.setBold(fFace == kBold);
	font.setKerning(false);
	font.setHintingPreference(QFont::PreferNoHinting);
	return font;
}

// A list asks its font's height once for every row it is given, a hundred
// thousand times for a large selection: the last font's height is kept, since
// building the toolkit's font and its metrics costs more than the row.
void BFont::GetHeight(font_height* height) const
{
	thread_local bool known = false;
	thread_local BFont last;
	thread_local font_height lastHeight;
	if (!known || last != *this) {
		QFontMetricsF metrics(ToQFont());
		lastHeight.ascent = static_cast<float>(metrics.ascent());
		lastHeight.descent = static_cast<float>(metrics.descent());
		lastHeight.leading = static_cast<float>(metrics.leading());
		last = *this;
		known = true;
	}
	*height = lastHeight;
}

float BFont::StringWidth(const char* string) const
{
	if (string == nullptr)
		return 0;
	return static_cast<float>(
	    QFontMetricsF(ToQFont()).horizontalAdvance(QString::fromUtf8(string)));
}

float BFont::StringWidth(const char* string, int32 length) const
{
	if (string == nullptr || length <= 0)
		return 0;
	return static_cast<float>(
	    QFontMetricsF(ToQFont()).horizontalAdvance(QString::fromUtf8(string, length)));
}
