/*
 * Keeps one Qt application object alive around all tests of the log program.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Qt SQL finds its drivers through the application's plugin paths.
class LogTestApp : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Static, because QCoreApplication keeps a reference to argc and uses argv as long as it
        // lives.
        static int argc = 1;
        static char name[] = "test_log";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            m_app = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_app;
};

// Registered before main runs; googletest owns the object and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new LogTestApp);

} // namespace
