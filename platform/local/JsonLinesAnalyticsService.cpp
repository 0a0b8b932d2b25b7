/*
 * Writes analytics reports to a local file, one JSON object per line. The two report methods build
 * the object and hand it to Append, so scripted failures and the line count apply to events and
 * profile attributes alike. The device id helper is static and works on its own file, apart from
 * the state of a service.
 */
#include "platform/local/JsonLinesAnalyticsService.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace {

const char* KindName(AnalyticsAttributeKind kind) {
    switch (kind) {
    case AnalyticsAttributeKind::Text: return "text";
    case AnalyticsAttributeKind::Number: return "number";
    case AnalyticsAttributeKind::Counter: return "counter";
    case AnalyticsAttributeKind::Flag: return "flag";
    }
    return "text";
}

// Takes 1 to 64 lower-case hexadecimal digits. An id with an upper-case letter fails here, and
// LoadOrCreateDeviceId then replaces it.
bool IsHexId(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace

JsonLinesAnalyticsService::JsonLinesAnalyticsService(std::string serviceName, std::string filePath, std::string deviceId)
    : _service(std::move(serviceName)), _path(std::move(filePath)), _deviceId(std::move(deviceId)) {}

// A scripted failure is used up before the file is touched: after FailNextSends(2) two reports
// throw and the third is written. A real write failure is logged instead of thrown, and its line
// is not counted.
void JsonLinesAnalyticsService::Append(const engine::Json& line) {
    if (_failures > 0) {
        --_failures;
        throw std::runtime_error(_service + ": send failed (scripted)");
    }
    std::ofstream out(_path, std::ios::app | std::ios::binary);
    out << engine::DumpJson(line) << '\n';
    // The stream buffers, so a full disk may show up no earlier than this flush; the test below
    // has to come after it.
    out.flush();
    if (!out) {
        engine::Log::Error("Analytics", "cannot append to " + _path);
        return;
    }
    ++_lines;
}

void JsonLinesAnalyticsService::ReportEvent(const std::string& name, const engine::Json* parameters) {
    engine::Json line = engine::Json::object();
    line["service"] = _service;
    line["kind"] = "event";
    line["name"] = name;
    if (parameters) line["parameters"] = *parameters;
    Append(line);
}

void JsonLinesAnalyticsService::ReportProfileAttribute(const std::string& name, AnalyticsAttributeKind kind,
                                                       const engine::Json& value) {
    engine::Json line = engine::Json::object();
    line["service"] = _service;
    line["kind"] = "profile";
    line["name"] = name;
    line["type"] = KindName(kind);
    line["value"] = value;
    Append(line);
}

std::string JsonLinesAnalyticsService::LoadOrCreateDeviceId(const std::string& dataDir) {
    const std::string path = engine::Files::JoinPath(dataDir, "analytics_device_id");
    if (auto text = engine::Files::ReadFile(path)) {
        std::string id = *text;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
        if (IsHexId(id)) return id;
        engine::Log::Error("Analytics", "stored device id is unreadable, making a new one");
    }
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    static constexpr char Hex[] = "0123456789abcdef";
    std::string id;
    uint64_t bits = gen();
    // Sixteen digits of four bits use up the 64 bits, lowest four first: bits ending in 0x2F give
    // an id starting "f2".
    for (int i = 0; i < 16; ++i, bits >>= 4) id += Hex[bits & 0xF];
    // An id that could not be stored would differ at the next start, so none is given.
    if (!engine::Files::WriteFileAtomic(path, id)) return {};
    return id;
}
