// The keyboard state and the interface colours.
#include "platform/interface/InterfaceDefs.h"

#include <QGuiApplication>

#include "platform/interface/ViewWidget.h"

namespace {

// Modifier keys of the event being handled; outside one, the toolkit is asked.
uint32 sEventModifiers = 0;
int32 sEventDepth = 0;

} // namespace

EventModifiersScope::EventModifiersScope(Qt::KeyboardModifiers modifiers)
{
	sEventModifiers = modifiers_from_qt(modifiers);
	sEventDepth++;
}

EventModifiersScope::~EventModifiersScope()
{
	sEventDepth--;
}

uint32 modifiers()
{
	if (sEventDepth > 0)
		return sEventModifiers;
	return modifiers_from_qt(QGuiApplication::queryKeyboardModifiers());
}

rgb_color ui_color(color_which which)
{
	switch (which) {
	case B_DOCUMENT_BACKGROUND_COLOR:
		return {255, 255, 255, 255};
	case B_CONTROL_TEXT_COLOR:
		return {0, 0, 0, 255};
	case B_KEYBOARD_NAVIGATION_COLOR:
		return {0, 0, 229, 255};
	default:
		return {216, 216, 216, 255};
	}
}
