#pragma once

// The object graph of one MS-NRBF stream, independent of object ids and of
// the record kinds that carry it: classes (name, library, member names and
// types), arrays (single, rectangular or jagged, of primitives or of
// references), strings, primitives and nulls. The writer turns a Graph into
// records; the reader turns records back into a Graph.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rd::nrbf {

// [MS-NRBF] 2.1.2.3 PrimitiveTypeEnumeration.
enum class Prim : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// [MS-NRBF] 2.1.2.2 BinaryTypeEnumeration.
enum class BinType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

const char* prim_name(Prim p);
const char* bin_type_name(BinType t);

// The declared type of a member or of array elements: the BinaryTypeEnumeration
// with its additional information (the primitive type, or the class name and,
// for BinType::Class, the name of the library it belongs to).
struct TypeInfo {
  BinType kind = BinType::Object;
  Prim prim = Prim::Null;  // Primitive, PrimitiveArray
  std::string class_name;  // SystemClass, Class
  std::string library;     // Class

  static TypeInfo primitive(Prim p) { return {BinType::Primitive, p, {}, {}}; }
  static TypeInfo primitive_array(Prim p) { return {BinType::PrimitiveArray, p, {}, {}}; }
  static TypeInfo string() { return {BinType::String, Prim::Null, {}, {}}; }
  static TypeInfo object() { return {BinType::Object, Prim::Null, {}, {}}; }
  static TypeInfo system_class(std::string name) { return {BinType::SystemClass, Prim::Null, std::move(name), {}}; }
  static TypeInfo user_class(std::string name, std::string lib) {
    return {BinType::Class, Prim::Null, std::move(name), std::move(lib)};
  }
  bool operator==(const TypeInfo&) const = default;
};

// One value: null, a primitive, or a reference to an object of the graph.
// Primitives keep their bits in `raw` (little-endian meaning of the wire
// value: a Single is its IEEE bits, a Boolean 0 or 1, a Char its code point);
// a Decimal keeps the index of its text in Graph::decimals.
struct Value {
  enum class Kind : std::uint8_t { Null, Prim, Ref };
  Kind kind = Kind::Null;
  Prim prim = Prim::Null;
  std::uint64_t raw = 0;

  static Value null() { return {}; }
  static Value ref(std::uint32_t index) { return {Kind::Ref, Prim::Null, index}; }
  static Value boolean(bool b) { return {Kind::Prim, Prim::Boolean, b ? 1u : 0u}; }
  static Value int32(std::int32_t i) { return {Kind::Prim, Prim::Int32, static_cast<std::uint32_t>(i)}; }
  static Value single(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return {Kind::Prim, Prim::Single, bits};
  }
  static Value primitive(Prim p, std::uint64_t raw) { return {Kind::Prim, p, raw}; }

  bool is_null() const { return kind == Kind::Null; }
  bool is_ref() const { return kind == Kind::Ref; }
  bool is(Prim p) const { return kind == Kind::Prim && prim == p; }
  std::uint32_t index() const { return static_cast<std::uint32_t>(raw); }
  bool as_bool() const { return raw != 0; }
  std::int32_t as_int32() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(raw)); }
  float as_single() const {
    std::uint32_t bits = static_cast<std::uint32_t>(raw);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  double as_double() const {
    double d;
    std::memcpy(&d, &raw, 8);
    return d;
  }
};

// A class description, shared by every object of the class. `library` is
// empty for a class of the runtime's own library (System* records).
struct ClassLayout {
  std::string name;
  std::string library;
  bool system = false;
  std::vector<std::string> member_names;
  // Empty when the record carried no member types (ClassWithMembers,
  // SystemClassWithMembers); otherwise one entry per member.
  std::vector<TypeInfo> member_types;
  bool has_types() const { return !member_types.empty() || member_names.empty(); }
};

struct ClassObject {
  std::uint32_t layout = 0;    // index into Graph::layouts
  std::vector<Value> members;  // in the layout's member order
};

// [MS-NRBF] 2.4.1.1 BinaryArrayTypeEnumeration, without the offset variants:
// a non-empty lower_bounds marks those.
enum class ArrayShape : std::uint8_t { Single = 0, Jagged = 1, Rectangular = 2 };

struct ArrayObject {
  ArrayShape shape = ArrayShape::Single;
  std::vector<std::int32_t> lengths;       // one per dimension
  std::vector<std::int32_t> lower_bounds;  // empty, or one per dimension
  TypeInfo element;
  std::vector<Value> items;  // row-major, product(lengths) entries
};

struct StringObject {
  std::string text;  // UTF-8
};

using Object = std::variant<ClassObject, ArrayObject, StringObject>;

struct Graph {
  std::vector<ClassLayout> layouts;
  std::vector<Object> objects;
  std::vector<std::string> decimals;
  std::uint32_t root = 0;  // index into objects

  std::uint32_t add_layout(ClassLayout l) {
    layouts.push_back(std::move(l));
    return static_cast<std::uint32_t>(layouts.size() - 1);
  }
  std::uint32_t add(Object o) {
    objects.push_back(std::move(o));
    return static_cast<std::uint32_t>(objects.size() - 1);
  }
  Value add_string(std::string text) { return Value::ref(add(StringObject{std::move(text)})); }
  Value add_optional_string(const std::optional<std::string>& text) { return text ? add_string(*text) : Value::null(); }

  const ClassObject* class_at(Value v) const {
    return v.is_ref() && v.index() < objects.size() ? std::get_if<ClassObject>(&objects[v.index()]) : nullptr;
  }
  const ArrayObject* array_at(Value v) const {
    return v.is_ref() && v.index() < objects.size() ? std::get_if<ArrayObject>(&objects[v.index()]) : nullptr;
  }
  const StringObject* string_at(Value v) const {
    return v.is_ref() && v.index() < objects.size() ? std::get_if<StringObject>(&objects[v.index()]) : nullptr;
  }
};

}  // namespace rd::nrbf
