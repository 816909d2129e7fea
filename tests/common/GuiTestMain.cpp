// The toolkit application every gui test runs in, on the offscreen platform.
#include <cstdlib>

#include <QApplication>

#include <gtest/gtest.h>

#include "platform/interface/InterfaceKit.h"

namespace {

class GuiEnvironment : public ::testing::Environment
{
public:
	void SetUp() override
	{
		setenv("QT_QPA_PLATFORM", "offscreen", 0);
		static int argc = 1;
		static char name[] = "interface_test";
		static char* argv[] = {name, nullptr};
		fApp = new QApplication(argc, argv);
		interface_kit_init();
	}
	void TearDown() override { delete fApp; }

private:
	QApplication* fApp = nullptr;
};

const auto* kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace
