#pragma once
// The analytics records: a key, the mask of the services it is meant for, and its payload.
// AnalyticEventContainer is an event with parameters, AnalyticEventPlayer a user-profile
// attribute, AnalyticEventResource a virtual-currency movement. The game's concrete events
// derive from these and fill them in their constructors.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/JsonFwd.h"

// A nested text map (the game place {"game": "usual"}).
using AnalyticMap = std::vector<std::pair<std::string, std::string>>;
// A parameter or attribute value: none, a text, a whole number, a decimal, a flag or a map.
using AnalyticValue = std::variant<std::monostate, std::string, int64_t, double, bool, AnalyticMap>;

class AnalyticValues {
public:
    // The text form: decimal numbers, "true"/"false", "" for none, a map as its JSON text.
    static std::string Text(const AnalyticValue& value);
    // The JSON form: a map as a nested object, none as null.
    static void ToJson(const AnalyticValue& value, engine::Json& out);
    // A number for numeric attributes: numbers and numeric texts, else 0.
    static double Number(const AnalyticValue& value);
    // A flag: true, non-zero numbers, "true"/"1"; else false.
    static bool Flag(const AnalyticValue& value);
};

class AnalyticEvent {
public:
    AnalyticEvent(std::string key, int32_t mask) : Key(std::move(key)), Mask(mask) {}
    virtual ~AnalyticEvent() = default;

    std::string Key;
    int32_t Mask = 0;

    // Whether a handler with this key is addressed.
    bool IsHandler(int32_t handlerKey) const { return (handlerKey & Mask) != 0; }
};

class AnalyticEventContainer : public AnalyticEvent {
public:
    using Parameters = std::vector<std::pair<std::string, AnalyticValue>>;

    using AnalyticEvent::AnalyticEvent;

    // Parameters in the order they were added; adding a name again replaces its value.
    Parameters Container;
    void Add(const std::string& name, AnalyticValue value);
    // The parameters as a JSON object (maps nested).
    void ToJson(engine::Json& out) const;
};

class AnalyticEventPlayer : public AnalyticEvent {
public:
    enum class AttributeType { String = 0, Number = 1, Counter = 2, Boolean = 3 };

    AnalyticEventPlayer(std::string key, int32_t mask, AnalyticValue value, AttributeType type)
        : AnalyticEvent(std::move(key), mask), Value(std::move(value)), Type(type) {}

    AnalyticValue Value;
    AttributeType Type = AttributeType::String;
};

class AnalyticEventResource : public AnalyticEvent {
public:
    AnalyticEventResource(std::string key, int32_t mask, std::string currency, float delta, bool isSpent,
                          std::string itemType, std::string itemId)
        : AnalyticEvent(std::move(key), mask),
          Currency(std::move(currency)),
          Delta(delta),
          IsSpent(isSpent),
          ItemType(std::move(itemType)),
          ItemId(std::move(itemId)) {}

    std::string Currency;
    float Delta = 0;
    bool IsSpent = false;
    std::string ItemType;
    std::string ItemId;

    // The whole record by field name.
    void ToJson(engine::Json& out) const;
};
