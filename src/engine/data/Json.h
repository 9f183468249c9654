#pragma once
// The JSON document type of the engine (ordered: members keep the order in
// which they were written).
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;
