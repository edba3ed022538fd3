/*
 * Checks that a message box call is recorded with its time, title and message, then goes either to
 * the log or to a plugged-in presenter. The record, presenter, log and clock outlive a single
 * test, so the fixture resets them before each one.
 */
#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/MessageBox.h"

namespace {

namespace mb = engine::messagebox;

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        mb::clearRecord();
        mb::setPresenter(nullptr);
        engine::LogRecord::instance().clear();
        engine::clock::reset();
    }
    // A presenter may capture a test's locals by reference, so none may stay plugged in after the
    // test.
    void TearDown() override { mb::setPresenter(nullptr); }
};

TEST_F(MessageBoxTest, EveryBoxIsRecordedAndTheDefaultLogsIt) {
    engine::clock::advance(1.5);
    // The message comes first, the title second; the percent signs must come through literally,
    // not as format specifiers.
    engine::messageBox("AdColony ad Available", "Title %s 100%");
    ASSERT_EQ(mb::record().size(), 1u);
    EXPECT_EQ(mb::record()[0].t, 1.5);
    EXPECT_EQ(mb::record()[0].title, "Title %s 100%");
    EXPECT_EQ(mb::record()[0].message, "AdColony ad Available");
    EXPECT_TRUE(engine::LogRecord::instance().contains("Message box \"Title %s 100%\": AdColony ad Available"));
}

TEST_F(MessageBoxTest, APluggedPresenterGetsTitleThenMessageAndRecordingGoesOn) {
    std::vector<std::pair<std::string, std::string>> shown;
    mb::setPresenter([&](const std::string& title, const std::string& message) { shown.emplace_back(title, message); });
    engine::messageBox("the message", "the title");
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"the title", "the message"}}));
    EXPECT_EQ(mb::record().size(), 1u);
    // An empty log shows that the presenter replaces the default logging.
    EXPECT_TRUE(engine::LogRecord::instance().lines().empty());

    mb::setPresenter(nullptr);  // back to the logging default
    engine::messageBox("again", "t");
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(mb::record().size(), 2u);
    EXPECT_TRUE(engine::LogRecord::instance().contains("Message box \"t\": again"));
}

}  // namespace
