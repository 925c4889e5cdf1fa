#pragma once

#include <cstdint>
#include <vector>

#include "platform/nrbf/graph.h"
#include "platform/result.h"

namespace rd::nrbf {

// Writes `graph` as one MS-NRBF serialization stream, in the shape the .NET
// BinaryFormatter gives it: header (root id 1, header id -1, version 1.0),
// objects breadth-first from the root with ids in order of first encounter,
// strings inline at their first use and member references afterwards, a
// library record before the first record that needs it, a class record with
// member names and types for the first object of a class and class-with-id
// records for the rest, ArraySinglePrimitive / ArraySingleObject /
// ArraySingleString for zero-based one-dimensional arrays of primitives,
// objects and strings, BinaryArray for every other array, runs of nulls as
// ObjectNull / ObjectNullMultiple256 / ObjectNullMultiple, and message end.
//
// Fails (without writing anything) when the graph is inconsistent: a dangling
// reference, a member count that differs from the layout, a primitive whose
// type differs from the declared one, an element count that differs from the
// array's lengths.
Result<std::vector<std::uint8_t>> write(const Graph& graph);

}  // namespace rd::nrbf
