#pragma once
// The desktop stand-in of an analytics SDK: every report is appended as one JSON line to a
// file in the data folder, e.g.
//   {"service":"metrica","kind":"event","name":"level_started","parameters":{"pack":"animals"}}
//   {"service":"firebase","kind":"profile","name":"coins","type":"text","value":"200"}
// Tests script it: switch availability, make the next sends fail, set the device id.
#include <cstdint>
#include <string>

#include "platform/IAnalyticsService.h"

class JsonLinesAnalyticsService final : public IAnalyticsService {
public:
    static constexpr const char* MetricaFileName = "analytics_metrica.jsonl";
    static constexpr const char* FirebaseFileName = "analytics_firebase.jsonl";

    // serviceName goes into every line; filePath is the file appended to.
    JsonLinesAnalyticsService(std::string serviceName, std::string filePath, std::string deviceId = {});

    bool IsAvailable() const override { return _available; }
    void ReportEvent(const std::string& name, const engine::Json* parameters) override;
    void ReportProfileAttribute(const std::string& name, AnalyticsAttributeKind kind,
                                const engine::Json& value) override;
    std::string DeviceId() const override { return _deviceId; }

    void SetAvailable(bool available) { _available = available; }
    void SetDeviceId(std::string id) { _deviceId = std::move(id); }
    // The next count reports throw std::runtime_error instead of writing.
    void FailNextSends(int count) { _failures = count; }
    const std::string& FilePath() const { return _path; }
    int64_t LinesWritten() const { return _lines; }

    // The device id kept in dataDir/analytics_device_id: read when present, else made (16
    // random hexadecimal digits) and written. Empty when the folder cannot be written.
    static std::string LoadOrCreateDeviceId(const std::string& dataDir);

private:
    void Append(const engine::Json& line);

    std::string _service;
    std::string _path;
    std::string _deviceId;
    bool _available = true;
    int _failures = 0;
    int64_t _lines = 0;
};
