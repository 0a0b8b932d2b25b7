#include "analytics/AnalyticHandler.h"

void AnalyticHandler::TrackEvent(std::shared_ptr<const AnalyticEventContainer> record, bool force) {
    if (!record) return;
    if (force) SendEvent(*record);
    else _queue.push_back([this, record] { SendEvent(*record); });
}

void AnalyticHandler::TrackProfile(std::shared_ptr<const AnalyticEventPlayer> record, bool force) {
    if (!record) return;
    if (force) SendProfile(*record);
    else _queue.push_back([this, record] { SendProfile(*record); });
}

void AnalyticHandler::TrackResource(std::shared_ptr<const AnalyticEventResource> record, bool force) {
    if (!record) return;
    if (force) SendResource(*record);
    else _queue.push_back([this, record] { SendResource(*record); });
}

bool AnalyticHandler::MoveNext() {
    if (_queue.empty()) return false;
    auto send = std::move(_queue.front());
    _queue.pop_front();
    send();
    return true;
}
