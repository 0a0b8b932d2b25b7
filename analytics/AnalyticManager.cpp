/*
 * Fans each record out to the matching handlers and later pumps their queues. The Track methods
 * differ only in the handler method they call, so Route() holds the shared matching and error
 * handling. A forced send fails inside Route(), a queued one inside MoveNext(), and both places
 * catch it per handler.
 */
#include "analytics/AnalyticManager.h"

#include <exception>
#include <string>

#include "engine/Log.h"

namespace {

void LogFailure(const IAnalyticHandler& handler, const char* what) {
    engine::Log::Error("Analytics", "send of handler " + std::to_string(handler.HandlerKey()) + " failed: " + what);
}

} // namespace

template <typename Record, typename Call>
void AnalyticManager::Route(const Record& record, bool force, Call call) {
    // One shared copy of the record for every queue that takes it.
    auto shared = std::make_shared<const Record>(record);
    for (const auto& handler : _handlers) {
        if (!handler || !record.IsHandler(handler->HandlerKey())) continue;
        // The try block sits inside the loop so that one handler's exception does not keep the
        // record from the handlers after it.
        try {
            call(*handler, shared, force);
        } catch (const std::exception& e) {
            LogFailure(*handler, e.what());
        } catch (...) {
            LogFailure(*handler, "unknown error");
        }
    }
}

void AnalyticManager::TrackEvent(const AnalyticEventContainer& record, bool force) {
    // The generic lambda lets Route() work with any record type; r is this call's own shared
    // pointer, so moving it leaves Route()'s copy intact for the next handler.
    Route(record, force, [](IAnalyticHandler& h, auto r, bool f) { h.TrackEvent(std::move(r), f); });
}

void AnalyticManager::TrackProfile(const AnalyticEventPlayer& record, bool force) {
    Route(record, force, [](IAnalyticHandler& h, auto r, bool f) { h.TrackProfile(std::move(r), f); });
}

void AnalyticManager::TrackResource(const AnalyticEventResource& record, bool force) {
    Route(record, force, [](IAnalyticHandler& h, auto r, bool f) { h.TrackResource(std::move(r), f); });
}

bool AnalyticManager::MoveNext() {
    bool any = false;
    // By index: a handler may be appended while the pump runs (the logging handler).
    for (size_t i = 0; i < _handlers.size(); ++i) {
        // Copied, not referenced: an append during the send may reallocate the vector, and the
        // copy also keeps the handler alive until its send returns.
        const auto handler = _handlers[i];
        if (!handler) continue;
        try {
            if (!handler->IsActive()) continue;
            // The call stands on the left of the || because the other order would skip MoveNext()
            // once an earlier handler had sent.
            any = handler->MoveNext() || any;
        } catch (const std::exception& e) {
            LogFailure(*handler, e.what());
            any = true; // the failed send was taken off its queue
        } catch (...) {
            LogFailure(*handler, "unknown error");
            any = true;
        }
    }
    return any;
}
