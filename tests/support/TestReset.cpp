// Every test starts with the engine's process-wide switches as a fresh process has them, so
// tests also pass when run in one process (gtest without CTest): the log on and printing to
// stderr, no device overrides.
#include <gtest/gtest.h>

#include "engine/Device.h"
#include "engine/Log.h"

namespace {

class ResetProcessState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Reset(); }
    void OnTestEnd(const ::testing::TestInfo&) override { Reset(); }
    static void Reset() {
        engine::Log::SetSink(nullptr);
        engine::Log::SetEnabled(true);
        engine::Device::ClearOverrides();
    }
};

struct Install {
    Install() { ::testing::UnitTest::GetInstance()->listeners().Append(new ResetProcessState); }
} g_install;

} // namespace
