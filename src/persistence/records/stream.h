#pragma once

// The save records written to their MS-NRBF stream directly, without
// building the object graph: byte for byte what nrbf::write(to_graph(r))
// writes, in a fraction of the time. An autosave writes a full backpack.
//
// Reading takes the other road only for streams in exactly that form (the
// game's own files; the .NET formatter's for graphs that share no objects): a
// stream is parsed as if it had that form, and the record is taken only when
// it is valid and writing it again gives the very same bytes. So whatever this
// accepts, the graph reader would read to the same record; everything else
// goes to the graph reader, which also names what is wrong.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "persistence/records/codec.h"
#include "persistence/records/records.h"

namespace rd::records {

// The stream of a record (not validated: encode() validates first).
std::vector<std::uint8_t> write_stream(const AnyRecord& record, const std::string& library);

// The record of a stream in the form write_stream gives it, or nullopt.
std::optional<AnyRecord> read_stream(std::span<const std::uint8_t> bytes);

}  // namespace rd::records
