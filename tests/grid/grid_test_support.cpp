/*
 * Holds the one QApplication that all grid tests share. application() makes it on the first call,
 * from a static argc and argv that outlive it, and the global gtest environment deletes it in
 * TearDown.
 */
#include "grid_test_support.h"

#include <gtest/gtest.h>

namespace {

QApplication *g_application = nullptr;

class ApplicationEnvironment final : public ::testing::Environment
{
public:
    void TearDown() override
    {
        delete g_application;
        g_application = nullptr;
    }
};

[[maybe_unused]] const auto *const kEnvironment
    = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

QApplication &grid_test::application()
{
    static int argc = 1;
    static char name[] = "grid_tests";
    static char *argv[] = { name, nullptr };
    if (!g_application)
        g_application = new QApplication(argc, argv);
    return *g_application;
}
