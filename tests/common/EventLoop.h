// Waiting in a test that runs the toolkit's event loop itself: the loop keeps
// turning while the condition is polled.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include <QCoreApplication>

inline bool PumpUntil(const std::function<bool()>& condition, double seconds = 10)
{
	auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	while (!condition()) {
		if (std::chrono::steady_clock::now() > end)
			return false;
		QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return true;
}
