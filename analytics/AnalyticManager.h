#pragma once
// Routes every record to the handlers its mask addresses and drives their queues: each
// MoveNext() lets every active handler send at most one record. A send that throws is
// logged and dropped; the other handlers still send and later frames go on.
#include <memory>
#include <vector>

#include "analytics/AnalyticEvent.h"
#include "analytics/AnalyticHandler.h"

class IAnalyticsManager {
public:
    virtual ~IAnalyticsManager() = default;
    virtual void TrackEvent(const AnalyticEventContainer& record, bool force = false) = 0;
    virtual void TrackProfile(const AnalyticEventPlayer& record, bool force = false) = 0;
    virtual void TrackResource(const AnalyticEventResource& record, bool force = false) = 0;
    virtual bool MoveNext() = 0;
    virtual std::vector<std::shared_ptr<IAnalyticHandler>>& AnalyticHandlers() = 0;
};

class AnalyticManager final : public IAnalyticsManager {
public:
    AnalyticManager() = default;
    explicit AnalyticManager(std::vector<std::shared_ptr<IAnalyticHandler>> handlers)
        : _handlers(std::move(handlers)) {}

    // Hands the record to every handler, in list order, whose key its mask holds.
    void TrackEvent(const AnalyticEventContainer& record, bool force = false) override;
    void TrackProfile(const AnalyticEventPlayer& record, bool force = false) override;
    void TrackResource(const AnalyticEventResource& record, bool force = false) override;
    // One queued send per active handler; whether any handler performed one.
    bool MoveNext() override;
    std::vector<std::shared_ptr<IAnalyticHandler>>& AnalyticHandlers() override { return _handlers; }

private:
    template <typename Record, typename Call>
    void Route(const Record& record, bool force, Call call);

    std::vector<std::shared_ptr<IAnalyticHandler>> _handlers;
};
