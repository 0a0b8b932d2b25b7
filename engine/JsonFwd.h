#pragma once
// Names engine::Json without the full JSON library, for headers that only pass it by
// reference. Include engine/Json.h where values are built or read.
#include <nlohmann/json_fwd.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
} // namespace engine
