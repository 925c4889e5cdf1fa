#pragma once

// The JSON form of a save record, used by `runedeep-save`:
//   {"class": "<root class name>", <every member under its record member name>}
// nested records are objects of their members, lists are arrays, a texture
// grid is an array of the columns x, each an array of the rows y, each
// element [r, g, b, a] or null (an element that holds no list), a string
// member that is none is null.

#include <nlohmann/json.hpp>
#include <string>

#include "persistence/records/codec.h"
#include "platform/result.h"

namespace rd::records {

nlohmann::ordered_json to_json(const AnyRecord& record);

// Strict: "class" must name one of the four root records, every member must
// be present with its type (integers within Int32), no other key is allowed;
// the result is validate()d. Errors name the JSON path ("bplist[2].itemstr").
Result<AnyRecord> from_json(const nlohmann::json& j);
Result<AnyRecord> from_json_text(const std::string& text);

}  // namespace rd::records
