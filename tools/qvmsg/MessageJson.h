// The JSON form of a flattened message:
//   {"what": CODE, "fields": [{"name", "type": CODE, "fixed", "items": [...]}]}
// CODE is four characters when all four bytes are printable ASCII, else a number.
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/support/BMessage.h"

// Writes the JSON form of flattened message bytes as it walks them. Writes
// nothing and gives B_BAD_VALUE, with `whyNot` saying why, when the bytes are
// not a flattened message. Text that is not UTF-8 (names, strings) is written
// as {"hex": "..."}, which MessageFromJson reads back.
status_t WriteMessageJson(const void* data, size_t size, FILE* out, std::string* whyNot);

// Builds `message` from the JSON form; false with `whyNot` filled when the JSON
// does not describe a message.
bool MessageFromJson(const nlohmann::ordered_json& json, BMessage* message, std::string* whyNot);

// A float as the shortest decimal that reads back to it, held in a double.
double ShortestFloat(float value);
nlohmann::ordered_json FloatToJson(float value);
nlohmann::ordered_json DoubleToJson(double value);
nlohmann::ordered_json HexToJson(const void* data, size_t size);
