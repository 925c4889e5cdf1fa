#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/nrbf/graph.h"
#include "platform/result.h"

namespace rd::nrbf {

// Bounds on everything a stream can ask the reader to hold. The defaults are
// far above what a Runedeep save file needs (a full backpack is about 300 KB,
// 11,000 objects, 4 levels of nesting) and far below what would hurt.
struct Limits {
  std::size_t max_input_bytes = 16u << 20;
  std::uint32_t max_records = 1u << 20;         // objects, libraries and null runs together
  std::uint32_t max_array_length = 1u << 20;    // elements of one array
  std::uint64_t max_total_elements = 1u << 23;  // elements of all arrays together
  std::uint32_t max_string_bytes = 1u << 16;    // one string, a class or member name
  std::uint32_t max_members = 1024;             // members of one class
  std::uint32_t max_depth = 32;                 // objects written inside objects
  std::uint32_t max_rank = 8;
};

// Member types of classes that the caller knows. A class record written
// without member types (ClassWithMembers, SystemClassWithMembers) leaves them
// to the reader's knowledge of the class: its primitive members then follow
// as bare values, as the .NET formatter writes them with
// FormatterTypeStyle.TypesWhenNeeded. Given such a layout (name, library,
// member names), fills one type per member and returns true, or returns false
// for a class it does not know; the reader then reads every member as a
// value record (MemberPrimitiveTyped for a primitive), which is right for
// members declared as Object.
using KnownClasses = std::function<bool(const ClassLayout& layout, std::vector<TypeInfo>& member_types)>;

// Reads one MS-NRBF serialization stream into a Graph.
//
// Accepts every record kind that [MS-NRBF] allows for an object graph
// (the header; library records anywhere before they are needed; the six class
// record kinds, the untyped ones as `known` describes them; strings; BinaryArray of every array kind with or without
// lower bounds; ArraySinglePrimitive, ArraySingleObject, ArraySingleString; MemberPrimitiveTyped; MemberReference;
// ObjectNull, ObjectNullMultiple256, ObjectNullMultiple; message end), objects in any order, inline or referenced, and
// any library identity string.
//
// Refuses, with a message naming the byte offset: a missing or wrong header,
// an unknown or misplaced record kind, a count, length, rank, id or nesting
// depth beyond `limits` or beyond the bytes left, a duplicate object id, a
// reference to an id that no record defines, a class-with-id record without an
// earlier class record, invalid UTF-8, a Boolean other than 0 or 1, the remote
// call records, bytes after the message end. The root id must name an object.
//
// Never throws, never reads out of bounds, and runs in time linear in the
// input (every element costs at least one byte, except null runs, which are
// bounded by the limits).
Result<Graph> read(std::span<const std::uint8_t> bytes, const Limits& limits = {}, const KnownClasses& known = {});

// The UTF-8 rule of the reader: well-formed, shortest form, no surrogates,
// at most U+10FFFF.
bool valid_utf8(std::string_view s);

}  // namespace rd::nrbf
