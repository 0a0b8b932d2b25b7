/*
 * Builds "[tag] message" lines and hands each to the sink, or to stderr when none is set. Write
 * and Error share Emit, and the enabled flag holds back only Write. One mutex covers the sink and
 * the output, so lines from several threads do not mix.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
#ifdef NDEBUG
std::atomic<bool> g_enabled{true};
#else
std::atomic<bool> g_enabled{true};
#endif
std::mutex g_mutex;
std::function<void(const std::string&)> g_sink;

void Emit(std::string_view tag, std::string_view message, bool always) {
    if (!always && !g_enabled.load()) return;
    std::string line;
    line.reserve(tag.size() + message.size() + 3);
    line += '[';
    line += tag;
    line += "] ";
    line += message;
    // Held while the sink runs, so a sink must not log or call SetSink itself.
    std::lock_guard lock(g_mutex);
    if (g_sink) {
        g_sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}
} // namespace

void Log::Write(std::string_view tag, std::string_view message) { Emit(tag, message, false); }
void Log::Error(std::string_view tag, std::string_view message) { Emit(tag, message, true); }
void Log::SetEnabled(bool enabled) { g_enabled = enabled; }
bool Log::Enabled() { return g_enabled; }
void Log::SetSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

} // namespace engine
