#pragma once
// A moment inside a keyed record: the tick count of a local wall-clock time, kept in the one
// field _value so that its JSON form is {"_value": ticks}. 0 is 01/01/0001 00:00:00.
#include <cstdint>
#include <string>

#include "engine/JsonFwd.h"
#include "model/DateTime.h"

struct JsonDateTime {
    int64_t _value = 0;

    JsonDateTime() = default;
    explicit JsonDateTime(DateTime value) : _value(value.Ticks) {}

    DateTime Value() const { return DateTime::FromTicks(_value); }
    void SetValue(DateTime value) { _value = value.Ticks; }
    // The general date-time text, "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;

    void ToJson(engine::Json& out) const;
    // Takes "_value" when it is an integer tick count within the date range; otherwise keeps
    // the value in force (logged).
    void FromJson(const engine::Json& in);

    bool operator==(const JsonDateTime&) const = default;
};
