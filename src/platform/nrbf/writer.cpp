/*
 * Turns an object graph into a binary serialization stream, working breadth-first from the root.
 * Writing an object's values gives a newly met object its id and either writes it in place, if it
 * is a string, or queues it behind a reference. One counter numbers objects and libraries alike,
 * so the order of calls decides the ids. Library records are emitted as a side effect, so they
 * have to be asked for before the record that needs them is begun. An inconsistency found on the
 * way throws, and the partial buffer is dropped when write() turns the exception into an error.
 */
#include "platform/nrbf/writer.h"

#include <deque>
#include <string>
#include <unordered_map>

#include "platform/nrbf/records_enum.h"

namespace rd::nrbf {

const char* prim_name(Prim p) {
  switch (p) {
    case Prim::Boolean:
      return "Boolean";
    case Prim::Byte:
      return "Byte";
    case Prim::Char:
      return "Char";
    case Prim::Decimal:
      return "Decimal";
    case Prim::Double:
      return "Double";
    case Prim::Int16:
      return "Int16";
    case Prim::Int32:
      return "Int32";
    case Prim::Int64:
      return "Int64";
    case Prim::SByte:
      return "SByte";
    case Prim::Single:
      return "Single";
    case Prim::TimeSpan:
      return "TimeSpan";
    case Prim::DateTime:
      return "DateTime";
    case Prim::UInt16:
      return "UInt16";
    case Prim::UInt32:
      return "UInt32";
    case Prim::UInt64:
      return "UInt64";
    case Prim::Null:
      return "Null";
    case Prim::String:
      return "String";
  }
  // Reached by a value that matches no case, such as one cast from a raw byte. With no default
  // label, the compiler can still warn when an enumerator has no name here.
  return "unknown";
}

const char* bin_type_name(BinType t) {
  switch (t) {
    case BinType::Primitive:
      return "Primitive";
    case BinType::String:
      return "String";
    case BinType::Object:
      return "Object";
    case BinType::SystemClass:
      return "SystemClass";
    case BinType::Class:
      return "Class";
    case BinType::ObjectArray:
      return "ObjectArray";
    case BinType::StringArray:
      return "StringArray";
    case BinType::PrimitiveArray:
      return "PrimitiveArray";
  }
  return "unknown";
}

namespace {

// Carries the message from any depth of the writing up to write(), so the emitting methods need no
// error results.
struct WriteFailure {
  std::string message;
};

class Writer {
 public:
  explicit Writer(const Graph& g) : g_(g), ids_(g.objects.size(), 0), layout_ids_(g.layouts.size(), 0) {}

  // Good for one call: it moves the buffer out and leaves the id tables filled, so a second run
  // would write references to objects that its stream never defines.
  std::vector<std::uint8_t> run() {
    if (g_.root >= g_.objects.size()) fail("the root is not an object of the graph");
    out_.reserve(1024 + g_.objects.size() * 24);
    u8(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    i32(1);   // root id
    i32(-1);  // header id
    i32(1);   // major version
    i32(0);   // minor version
    // This has to be the first id taken from the counter, because the header above has already
    // promised 1 as the root id.
    ids_[g_.root] = next_id_++;
    queue_.push_back(g_.root);
    // Objects that the root does not reach, directly or through others, never enter the queue and
    // are left out without an error.
    while (!queue_.empty()) {
      std::uint32_t idx = queue_.front();
      queue_.pop_front();
      write_object(idx);
    }
    u8(static_cast<std::uint8_t>(RecordType::MessageEnd));
    return std::move(out_);
  }

 private:
  [[noreturn]] static void fail(std::string m) { throw WriteFailure{std::move(m)}; }

  void u8(std::uint8_t v) { out_.push_back(v); }
  void i32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                         static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
    out_.insert(out_.end(), b, b + 4);
  }
  // Emits the low n bytes of v, lowest first, and drops the rest: 0x0102 with n = 2 gives 02 01.
  void raw_le(std::uint64_t v, unsigned n) {
    for (unsigned i = 0; i < n; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // The prefix counts bytes, not characters, in groups of seven bits, lowest first, with the high
  // bit set on every byte but the last. A length of 300 becomes AC 02.
  void lps(const std::string& s) {
    if (s.size() > 0x7fffffffu) fail("a string is longer than 2^31-1 bytes");
    auto n = static_cast<std::uint32_t>(s.size());
    while (n >= 0x80) {
      u8(static_cast<std::uint8_t>(n | 0x80));
      n >>= 7;
    }
    u8(static_cast<std::uint8_t>(n));
    out_.insert(out_.end(), s.begin(), s.end());
  }
  // A Char has no length prefix; its lead byte tells how many bytes follow. For example, 0xE9
  // becomes C3 A9.
  void utf8(std::uint32_t cp) {
    if (cp < 0x80) {
      u8(static_cast<std::uint8_t>(cp));
    } else if (cp < 0x800) {
      u8(static_cast<std::uint8_t>(0xC0 | (cp >> 6)));
      u8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      u8(static_cast<std::uint8_t>(0xE0 | (cp >> 12)));
      u8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
      u8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x110000) {
      u8(static_cast<std::uint8_t>(0xF0 | (cp >> 18)));
      u8(static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
      u8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
      u8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    } else {
      fail("a Char value is not a Unicode code point");
    }
  }

  // Writes the bare value without a type tag, since the class record, the array header or a byte
  // just before it has given the type. Hence the strict match with the declared type: a value of
  // another width would shift everything after it.
  void primitive(const Value& v, Prim declared) {
    if (v.kind != Value::Kind::Prim || v.prim != declared)
      fail(std::string("a value declared as ") + prim_name(declared) + " is not one");
    switch (declared) {
      case Prim::Char:
        utf8(static_cast<std::uint32_t>(v.raw));
        return;
      case Prim::Decimal:
        // For a Decimal, raw is not the number but an index into the graph's decimal texts.
        if (v.raw >= g_.decimals.size()) fail("a Decimal value has no text");
        lps(g_.decimals[v.raw]);
        return;
      case Prim::Null:
      case Prim::String:
        fail("Null and String are not primitive value types");
      default:
        break;
    }
    raw_le(v.raw, prim_size(static_cast<std::uint8_t>(declared)));
  }

  // The first call for a name takes the next id and emits the record; later calls only return the
  // stored id. Repeating a call is therefore harmless, but a first call inside a half-written
  // record would put the library's bytes in the middle of it.
  std::int32_t library_id(const std::string& name) {
    auto it = libs_.find(name);
    if (it != libs_.end()) return it->second;
    std::int32_t id = next_id_++;
    libs_.emplace(name, id);
    u8(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    i32(id);
    lps(name);
    return id;
  }

  // Registers the library of a class-typed member or element early, so that type_extra() can fetch
  // its id with at(), which throws for a name not yet registered.
  void ensure_libraries(const TypeInfo& t) {
    if (t.kind == BinType::Class) library_id(t.library);
  }

  // Kept apart from type_extra() because a class record lists the kinds of all members first and
  // only then their details.
  void type_enum(const TypeInfo& t) { u8(static_cast<std::uint8_t>(t.kind)); }
  void type_extra(const TypeInfo& t) {
    switch (t.kind) {
      case BinType::Primitive:
      case BinType::PrimitiveArray:
        u8(static_cast<std::uint8_t>(t.prim));
        break;
      case BinType::SystemClass:
        lps(t.class_name);
        break;
      case BinType::Class:
        lps(t.class_name);
        i32(libs_.at(t.library));
        break;
      default:
        break;
    }
  }

  const Object& object(std::uint32_t idx) {
    if (idx >= g_.objects.size()) fail("a reference points outside the graph");
    return g_.objects[idx];
  }

  // A member or element value that is not a raw primitive: a record.
  void value_record(const Value& v) {
    switch (v.kind) {
      case Value::Kind::Null:
        u8(static_cast<std::uint8_t>(RecordType::ObjectNull));
        return;
      case Value::Kind::Prim:
        u8(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
        u8(static_cast<std::uint8_t>(v.prim));
        primitive(v, v.prim);
        return;
      case Value::Kind::Ref:
        break;
    }
    std::uint32_t idx = v.index();
    const Object& o = object(idx);
    if (ids_[idx] != 0) {
      u8(static_cast<std::uint8_t>(RecordType::MemberReference));
      i32(ids_[idx]);
      return;
    }
    // The id is set before the object is written or queued, so a cycle or a second reference finds
    // it nonzero and ends as a member reference instead of queueing the object again.
    ids_[idx] = next_id_++;
    // A string's record is just an id and text, so it fits between the values of another object.
    // Classes and arrays wait in the queue, and the reference written for them points forward.
    if (const auto* s = std::get_if<StringObject>(&o)) {
      u8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
      i32(ids_[idx]);
      lps(s->text);
      return;
    }
    queue_.push_back(idx);
    u8(static_cast<std::uint8_t>(RecordType::MemberReference));
    i32(ids_[idx]);
  }

  void elements(const std::vector<Value>& items) {
    for (std::size_t i = 0; i < items.size();) {
      if (!items[i].is_null()) {
        value_record(items[i]);
        ++i;
        continue;
      }
      // Three nulls in a row become one ObjectNullMultiple256 with count 3; 300 need
      // ObjectNullMultiple, as a byte cannot hold the count. The element limit in write_array()
      // keeps the cast to 32 bits in range.
      std::size_t j = i;
      while (j < items.size() && items[j].is_null()) ++j;
      std::size_t run = j - i;
      if (run == 1) {
        u8(static_cast<std::uint8_t>(RecordType::ObjectNull));
      } else if (run < 256) {
        u8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
        u8(static_cast<std::uint8_t>(run));
      } else {
        u8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
        i32(static_cast<std::int32_t>(run));
      }
      i = j;
    }
  }

  void write_object(std::uint32_t idx) {
    const Object& o = object(idx);
    std::int32_t id = ids_[idx];
    if (const auto* c = std::get_if<ClassObject>(&o)) {
      write_class(*c, id);
    } else if (const auto* a = std::get_if<ArrayObject>(&o)) {
      write_array(*a, id);
    } else {
      // Only a root can arrive here as a string, since value_record() writes the others in place
      // and never queues them.
      const auto& s = std::get<StringObject>(o);
      u8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
      i32(id);
      lps(s.text);
    }
  }

  void write_class(const ClassObject& c, std::int32_t id) {
    if (c.layout >= g_.layouts.size()) fail("an object has no class layout");
    const ClassLayout& l = g_.layouts[c.layout];
    if (c.members.size() != l.member_names.size())
      fail("an object of class " + l.name + " has " + std::to_string(c.members.size()) + " values for " +
           std::to_string(l.member_names.size()) + " members");
    const bool typed = !l.member_types.empty();
    if (typed && l.member_types.size() != l.member_names.size())
      fail("class " + l.name + " has member names and types of different counts");
    // The first object of a layout carries the names and types, and later ones name that object's
    // id. If object 1 introduced the layout, object 4 starts with ClassWithId, 4, 1.
    if (layout_ids_[c.layout] != 0) {
      u8(static_cast<std::uint8_t>(RecordType::ClassWithId));
      i32(id);
      i32(layout_ids_[c.layout]);
    } else {
      // The class's own library is registered first, then those of its member types. The id is
      // kept in lib because the record needs it only at its end, just before the values.
      std::int32_t lib = 0;
      if (!l.system) lib = library_id(l.library);
      if (typed)
        for (const auto& t : l.member_types) ensure_libraries(t);
      RecordType rt = l.system
                          ? (typed ? RecordType::SystemClassWithMembersAndTypes : RecordType::SystemClassWithMembers)
                          : (typed ? RecordType::ClassWithMembersAndTypes : RecordType::ClassWithMembers);
      u8(static_cast<std::uint8_t>(rt));
      i32(id);
      lps(l.name);
      i32(static_cast<std::int32_t>(l.member_names.size()));
      for (const auto& n : l.member_names) lps(n);
      if (typed) {
        for (const auto& t : l.member_types) type_enum(t);
        for (const auto& t : l.member_types) type_extra(t);
      }
      if (!l.system) i32(lib);
      layout_ids_[c.layout] = id;
    }
    for (std::size_t i = 0; i < c.members.size(); ++i) {
      // Only a member declared as a primitive is written bare. A primitive held by an Object
      // member, or by a class without member types, goes through value_record(), which adds its
      // type.
      if (typed && l.member_types[i].kind == BinType::Primitive)
        primitive(c.members[i], l.member_types[i].prim);
      else
        value_record(c.members[i]);
    }
  }

  void write_array(const ArrayObject& a, std::int32_t id) {
    if (a.lengths.empty()) fail("an array has rank 0");
    if (!a.lower_bounds.empty() && a.lower_bounds.size() != a.lengths.size())
      fail("an array has lower bounds for a different rank");
    // Checking after each factor keeps the running product below 2^31 before the next
    // multiplication. Lengths 3 and 4 need 12 items; a length of 0 needs an empty list.
    std::uint64_t count = 1;
    for (auto n : a.lengths) {
      if (n < 0) fail("an array has a negative length");
      count *= static_cast<std::uint64_t>(n);
      if (count > 0x7fffffffu) fail("an array has more than 2^31-1 elements");
    }
    if (count != a.items.size()) fail("an array's element count differs from its lengths");
    bool zero_based = true;
    for (auto b : a.lower_bounds) zero_based = zero_based && b == 0;
    // The short array records have no field for rank, lower bounds or an element class, so arrays
    // that need one take BinaryArray. Lower bounds given as 0 still count as zero-based.
    const bool single = a.shape == ArrayShape::Single && a.lengths.size() == 1 && zero_based;
    const bool prim = a.element.kind == BinType::Primitive;
    ensure_libraries(a.element);
    if (single && (prim || a.element.kind == BinType::Object || a.element.kind == BinType::String)) {
      RecordType rt = prim                                ? RecordType::ArraySinglePrimitive
                      : a.element.kind == BinType::Object ? RecordType::ArraySingleObject
                                                          : RecordType::ArraySingleString;
      u8(static_cast<std::uint8_t>(rt));
      i32(id);
      i32(a.lengths[0]);
      if (prim) {
        u8(static_cast<std::uint8_t>(a.element.prim));
        const unsigned size = prim_size(static_cast<std::uint8_t>(a.element.prim));
        // Fixed-size elements reserve their space once and are still checked one by one. Char and
        // Decimal report size 0 because their length varies, so they go through primitive().
        if (size != 0) {
          out_.reserve(out_.size() + a.items.size() * size);
          for (const auto& v : a.items) {
            if (v.kind != Value::Kind::Prim || v.prim != a.element.prim)
              fail(std::string("an element of a ") + prim_name(a.element.prim) + " array is not one");
            raw_le(v.raw, size);
          }
        } else {
          for (const auto& v : a.items) primitive(v, a.element.prim);
        }
      } else {
        elements(a.items);
      }
      return;
    }
    u8(static_cast<std::uint8_t>(RecordType::BinaryArray));
    i32(id);
    // In [MS-NRBF] the offset kinds follow the plain ones in the same order, so Jagged, 1, becomes
    // JaggedOffset, 4.
    std::uint8_t kind = static_cast<std::uint8_t>(a.shape);
    if (!zero_based) kind += 3;  // SingleOffset, JaggedOffset, RectangularOffset
    u8(kind);
    i32(static_cast<std::int32_t>(a.lengths.size()));
    for (auto n : a.lengths) i32(n);
    if (!zero_based)
      for (auto b : a.lower_bounds) i32(b);
    type_enum(a.element);
    type_extra(a.element);
    if (prim)
      for (const auto& v : a.items) primitive(v, a.element.prim);
    else
      elements(a.items);
  }

  // Held by reference, so the graph must outlive the writer and keep its size: the id tables are
  // sized once, in the constructor.
  const Graph& g_;
  std::vector<std::uint8_t> out_;
  // Indexed like g_.objects; 0 means not met yet, which is why real ids start at 1.
  std::vector<std::int32_t> ids_;
  // Indexed like g_.layouts; holds the id of the object that carried the full class record, or 0
  // before that.
  std::vector<std::int32_t> layout_ids_;
  std::unordered_map<std::string, std::int32_t> libs_;
  // Objects that have an id but whose record is still to be written.
  std::deque<std::uint32_t> queue_;
  std::int32_t next_id_ = 1;
};

}  // namespace

Result<std::vector<std::uint8_t>> write(const Graph& graph) {
  try {
    return Writer(graph).run();
  } catch (const WriteFailure& f) {
    return Error{"cannot write the object graph: " + f.message};
  } catch (const std::bad_alloc&) {
    return Error{"cannot write the object graph: out of memory"};
  }
}

}  // namespace rd::nrbf
