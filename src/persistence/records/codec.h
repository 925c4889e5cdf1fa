#pragma once

// Conversion between the record structs and the MS-NRBF object graph, and the
// strict decoding of save files.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "persistence/records/records.h"
#include "platform/nrbf/graph.h"
#include "platform/nrbf/reader.h"
#include "platform/result.h"

namespace rd::records {

using AnyRecord = std::variant<saveload, SaveLoadItems, SaveLoadItemsDepo, SaveLoadPlayerSkin>;

// The class name of a root record ("saveload", "SaveLoadItems", ...).
const char* class_name(const AnyRecord& record);
template <class T>
const char* class_name();

struct EncodeOptions {
  std::string library = kGameLibrary;  // identity string of the game's library
};

// The object graph of a record, shaped as the game's C# classes give it to
// the BinaryFormatter: lists with the capacity and version that adding the
// entries one by one leaves (capacity 0, 4, 8, 16, 32...; version = count).
nrbf::Graph to_graph(const saveload& r, const EncodeOptions& o = {});
nrbf::Graph to_graph(const SaveLoadItems& r, const EncodeOptions& o = {});
nrbf::Graph to_graph(const SaveLoadItemsDepo& r, const EncodeOptions& o = {});
nrbf::Graph to_graph(const SaveLoadPlayerSkin& r, const EncodeOptions& o = {});

// Checks what the rest of the game relies on, the same for writing and
// reading: every whole number within the range the game can reach (records.h;
// level, expgate and hp at least 1, as they divide or bound random ranges),
// strings of at most 64 KiB of valid UTF-8, at most 21 items, exactly two skin
// frames, grids of 1 to 64 on a side whose floats are finite.
Result<void> validate(const saveload& r);
Result<void> validate(const SaveLoadItems& r);
Result<void> validate(const SaveLoadItemsDepo& r);
Result<void> validate(const SaveLoadPlayerSkin& r);
Result<void> validate(const AnyRecord& r);

// validate (and the library identity's length and UTF-8) + to_graph +
// nrbf::write: every record that encodes, decodes.
template <class T>
Result<std::vector<std::uint8_t>> encode(const T& record, const EncodeOptions& o = {});
Result<std::vector<std::uint8_t>> encode(const AnyRecord& record, const EncodeOptions& o = {});

// Strict conversion of a graph: only the classes and member layouts of the
// save records (any library identity, members in any order but exactly the
// records' names and types), every reference to an object of the expected class, then
// validate().
Result<AnyRecord> from_graph(const nrbf::Graph& g);
template <class T>
Result<T> from_graph(const nrbf::Graph& g);

// nrbf::read with the limits below and the member types of the save classes
// (so the untyped class records of the .NET formatter read too).
nrbf::Limits save_file_limits();
bool save_class_member_types(const nrbf::ClassLayout& layout, std::vector<nrbf::TypeInfo>& types);
Result<nrbf::Graph> read_save_graph(std::span<const std::uint8_t> bytes);

// read_save_graph + from_graph.
Result<AnyRecord> decode(std::span<const std::uint8_t> bytes);
template <class T>
Result<T> decode(std::span<const std::uint8_t> bytes);

// For the save tool: a file that decodes, with the reason the game would
// refuse it (empty when it would not), so that it can be seen and repaired.
struct Inspected {
  AnyRecord record;
  std::string refusal;
};
Result<Inspected> inspect(std::span<const std::uint8_t> bytes);

}  // namespace rd::records
