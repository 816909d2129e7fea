// A font: family, style, size and rotation, with its metrics taken from the
// toolkit's own font engine (DejaVu when installed).
#pragma once

#include "platform/support/SupportDefs.h"

class QFont;

struct font_height
{
	float ascent;
	float descent;
	float leading;
};

enum : uint32
{
	B_FONT_FAMILY_AND_STYLE = 0x0001,
	B_FONT_SIZE = 0x0002,
	B_FONT_SHEAR = 0x0004,
	B_FONT_ROTATION = 0x0008,
	B_FONT_ALL = 0x00ff,
};

class BFont
{
public:
	enum Face
	{
		kRegular,
		kBold,
		kFixed
	};

	BFont();
	BFont(const BFont* font);
	BFont(const BFont&) = default;
	BFont& operator=(const BFont&) = default;

	// Size in pixels (the framework's points at 72 dpi).
	void SetSize(float size) { fSize = size; }
	float Size() const { return fSize; }
	// Degrees, counter-clockwise: 90 reads from bottom to top.
	void SetRotation(float degrees) { fRotation = degrees; }
	float Rotation() const { return fRotation; }
	void SetFace(Face face) { fFace = face; }
	Face FontFace() const { return fFace; }

	void GetHeight(font_height* height) const;
	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;

	bool operator==(const BFont& o) const
	{
		return fSize == o.fSize && fRotation == o.fRotation && fFace == o.fFace;
	}
	bool operator!=(const BFont& o) const { return !(*this == o); }

	// The toolkit font, unrotated.
	QFont ToQFont() const;

private:
	float fSize = 10;
	float fRotation = 0;
	Face fFace = kRegular;
};

extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;
