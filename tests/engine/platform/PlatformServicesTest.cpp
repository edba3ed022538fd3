// The platform's small services: their defaults serve a platform that installs nothing, and
// an installed one serves until it is taken away again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/DeviceLanguage.h"
#include "engine/platform/FrameClock.h"

namespace engine {
namespace {

TEST(PlatformServices, DefaultsServeUntilThePlatformInstallsItsOwn) {
    struct Fixed : FrameClock {
        double seconds() const override { return 42; }
    };
    struct Portuguese : DeviceLanguage {
        std::string code() const override { return "pt"; }
    };
    const double before = FrameClock::instance().seconds();
    EXPECT_GE(FrameClock::instance().seconds(), before) << "the default never goes back";
    EXPECT_EQ(DeviceLanguage::instance().code(), "") << "no language until the platform tells one";

    FrameClock::setInstance(std::make_unique<Fixed>());
    DeviceLanguage::setInstance(std::make_unique<Portuguese>());
    EXPECT_EQ(FrameClock::instance().seconds(), 42);
    EXPECT_EQ(DeviceLanguage::instance().code(), "pt");

    FrameClock::setInstance(nullptr);
    DeviceLanguage::setInstance(nullptr);
    EXPECT_GE(FrameClock::instance().seconds(), before);
    EXPECT_EQ(DeviceLanguage::instance().code(), "");
}

}  // namespace
}  // namespace engine
