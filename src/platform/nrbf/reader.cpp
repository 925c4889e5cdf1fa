/*
 * Parses a binary object stream into a Graph in one forward pass, then a second pass over the
 * finished objects. The first pass recurses: an object record reads its values, and a value may
 * itself be an object written in place. Until that pass ends, each reference holds the stream's
 * object id; fixup() then swaps the ids for indexes into the graph, which is why an object may be
 * referred to before it appears. Sizes and counts are checked against the limits and the bytes
 * left before they drive large allocations. Problems in the stream are thrown as ReadFailure and
 * leave read() as an Error.
 */
#include "platform/nrbf/reader.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/nrbf/records_enum.h"

namespace rd::nrbf {
namespace {

// Thrown by fail() and fail_at() from any depth of the recursion and caught in read(), which puts
// the offset into the message.
struct ReadFailure {
  std::size_t offset;
  std::string message;
};

// Returns null for a number without a name, such as 18; describe_record() depends on that to word
// its message.
const char* record_name(std::uint8_t rt) {
  switch (rt) {
    case 0:
      return "SerializationHeader";
    case 1:
      return "ClassWithId";
    case 2:
      return "SystemClassWithMembers";
    case 3:
      return "ClassWithMembers";
    case 4:
      return "SystemClassWithMembersAndTypes";
    case 5:
      return "ClassWithMembersAndTypes";
    case 6:
      return "BinaryObjectString";
    case 7:
      return "BinaryArray";
    case 8:
      return "MemberPrimitiveTyped";
    case 9:
      return "MemberReference";
    case 10:
      return "ObjectNull";
    case 11:
      return "MessageEnd";
    case 12:
      return "BinaryLibrary";
    case 13:
      return "ObjectNullMultiple256";
    case 14:
      return "ObjectNullMultiple";
    case 15:
      return "ArraySinglePrimitive";
    case 16:
      return "ArraySingleObject";
    case 17:
      return "ArraySingleString";
    case 21:
      return "MethodCall";
    case 22:
      return "MethodReturn";
    default:
      return nullptr;
  }
}

// Gives "BinaryLibrary (12)" for 12 and "unknown record kind 18" for 18, so an error shows the raw
// number either way.
std::string describe_record(std::uint8_t rt) {
  const char* n = record_name(rt);
  return n ? std::string(n) + " (" + std::to_string(rt) + ")" : "unknown record kind " + std::to_string(rt);
}

// Decodes each sequence instead of only checking its shape, because overlong forms and surrogates
// show up only in the resulting code point. Empty input is valid.
bool utf8_ok(const std::uint8_t* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    std::uint8_t c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    unsigned len;
    std::uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // i is below n here, so the subtraction cannot wrap, and the loop below stays inside the
    // buffer.
    if (n - i < len) return false;
    for (unsigned k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Each length must be needed for its code point: C0 80 has two bytes but decodes to 0, so it
    // is refused. ED A0 80 decodes to D800, a surrogate, and is refused too.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

// Holds the read position and the tables that live for one stream. The helpers that read advance
// p_, so the order of the calls is the order of the fields in the stream.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> in, const Limits& lim, const KnownClasses& known)
      : p_(in.data()), begin_(in.data()), end_(in.data() + in.size()), lim_(lim), known_(known) {}

  Graph run() {
    if (static_cast<std::size_t>(end_ - begin_) > lim_.max_input_bytes)
      fail("the stream is larger than " + std::to_string(lim_.max_input_bytes) + " bytes");
    if (p_ == end_) fail("the stream is empty");
    std::uint8_t first = u8();
    if (first != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
      fail_at(0, "the stream does not start with a serialization header record (found " + describe_record(first) + ")");
    const std::int32_t root_id = i32();
    i32();  // header id: -1 for a plain object graph; not used
    const std::int32_t major = i32();
    const std::int32_t minor = i32();
    if (major != 1 || minor != 0)
      fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor) + " (expected 1.0)");
    // Id 0 is refused for objects as well, so a root of 0 could not be found later.
    if (root_id == 0) fail("the header names no root object (root id 0)");
    // Every object record takes at least 5 bytes; ids beyond a few per
    // byte cannot be dense, so the vector stays proportional to the input.
    dense_limit_ = 4 * static_cast<std::uint64_t>(end_ - begin_) + 64;
    // A starting guess, not a bound: 240 bytes reserve 240 / 24 + 4 = 14 slots, and the vector
    // grows if there are more objects.
    g_.objects.reserve(static_cast<std::size_t>(end_ - begin_) / 24 + 4);
    // At the top level only libraries and objects may stand. Nulls, references and typed
    // primitives are values and need an object around them.
    for (;;) {
      if (p_ == end_) fail("the stream ends before its message-end record");
      const std::size_t at = offset();
      std::uint8_t rt = u8();
      if (rt == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
      if (rt == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
        library();
        continue;
      }
      if (!is_object_record(rt)) fail_at(at, describe_record(rt) + " is not allowed here");
      object(rt, 0);
    }
    if (p_ != end_) fail(std::to_string(end_ - p_) + " bytes follow the message-end record");
    // Must come after the loop, when every id is registered, and before the graph is handed out,
    // since references still hold ids until then.
    fixup();
    const std::uint32_t root = find_id(root_id);
    if (root == kNoObject) fail("the root object (id " + std::to_string(root_id) + ") is not in the stream");
    g_.root = root;
    // Moves the graph out, so run() can be called once per Reader.
    return std::move(g_);
  }

 private:
  [[noreturn]] void fail(std::string m) const { throw ReadFailure{offset(), std::move(m)}; }
  // For errors that belong to a record's start, when p_ has already moved past it; fail() reports
  // the current position instead.
  [[noreturn]] static void fail_at(std::size_t at, std::string m) { throw ReadFailure{at, std::move(m)}; }

  std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }
  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }

  // Compares with the bytes left instead of advancing a pointer first, so a huge n cannot form an
  // address past the buffer.
  void need(std::size_t n) const {
    if (left() < n) fail("the stream ends in the middle of a record (truncated)");
  }
  std::uint8_t u8() {
    need(1);
    return *p_++;
  }
  // Assembles the bytes by shifting, so the result does not depend on the machine's byte order: 2C
  // 01 00 00 gives 0x2C + (0x01 << 8) = 300. n may be at most 8.
  std::uint64_t le(unsigned n) {
    need(n);
    std::uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(p_[i]) << (8 * i);
    p_ += n;
    return v;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(le(4))); }

  // Reads a signed 32-bit count and returns it only if it lies in 0..max. The result therefore
  // converts back to int32 without loss, as the array lengths need.
  std::uint32_t count(const char* what, std::uint32_t max) {
    std::int32_t n = i32();
    if (n < 0) fail(std::string("negative ") + what + " " + std::to_string(n));
    if (static_cast<std::uint32_t>(n) > max)
      fail(std::string(what) + " " + std::to_string(n) + " is above the limit of " + std::to_string(max));
    return static_cast<std::uint32_t>(n);
  }

  // Reads a length-prefixed string. The length comes in groups of 7 bits, lowest first, and the
  // high bit of a byte says that another follows: AC 02 gives 0x2C + (2 << 7) = 300.
  std::string lps() {
    std::uint32_t len = 0;
    for (int shift = 0;; shift += 7) {
      std::uint8_t b = u8();
      // The fifth byte can add only bits 28 to 30. The mask also covers its continuation bit, so
      // the loop ends after five bytes at most.
      if (shift == 28 && (b & 0xF8) != 0) fail("a string length does not fit in 31 bits");
      len |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    if (len > lim_.max_string_bytes)
      fail("a string of " + std::to_string(len) + " bytes is above the limit of " +
           std::to_string(lim_.max_string_bytes));
    // Comes before the copy, so a claimed length allocates no more than the stream really holds.
    need(len);
    if (!utf8_ok(p_, len)) fail("a string is not valid UTF-8");
    std::string s(reinterpret_cast<const char*>(p_), len);
    p_ += len;
    return s;
  }

  // Counts libraries, objects and null runs; single nulls, references and typed primitives are not
  // counted. Exactly max_records records still pass.
  void count_record() {
    if (++records_ > lim_.max_records) fail("more than " + std::to_string(lim_.max_records) + " records");
  }

  // Both callers of object() ask this first, so a new object kind must be added here as well as in
  // the switch there.
  static bool is_object_record(std::uint8_t rt) {
    switch (static_cast<RecordType>(rt)) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        return true;
      default:
        return false;
    }
  }

  void library() {
    count_record();
    std::int32_t id = i32();
    std::string name = lps();
    // emplace() keeps the first entry when the id exists, and its false result exposes the
    // duplicate. Library ids have their own table, so one may equal an object id.
    if (!libs_.emplace(id, std::move(name)).second) fail("library id " + std::to_string(id) + " is defined twice");
  }

  // Unlike an object, a library must be defined before its first use, because the name is copied
  // into the layout or type at once.
  const std::string& library_name(std::int32_t id) {
    auto it = libs_.find(id);
    if (it == libs_.end()) fail("library id " + std::to_string(id) + " has no earlier library record");
    return it->second;
  }

  Prim prim_type(bool allow_string = false) {
    std::uint8_t p = u8();
    const bool fixed = prim_size(p) != 0;
    // Char and Decimal vary in length, so they are accepted by name beside the fixed-size kinds.
    // primitive() can read whatever passes here without allow_string.
    if (fixed || p == static_cast<std::uint8_t>(Prim::Char) || p == static_cast<std::uint8_t>(Prim::Decimal) ||
        (allow_string && p == static_cast<std::uint8_t>(Prim::String)))
      return static_cast<Prim>(p);
    fail("invalid primitive type " + std::to_string(p));
  }

  Value primitive(Prim p) {
    switch (p) {
      case Prim::Boolean: {
        std::uint8_t b = u8();
        if (b > 1) fail("a Boolean value is " + std::to_string(b) + ", not 0 or 1");
        return Value::primitive(p, b);
      }
      case Prim::Char: {
        need(1);
        std::uint8_t c = *p_;
        // The lead byte alone gives the length, so need() can check that the whole character is
        // present before utf8_ok() looks at it.
        unsigned len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0) fail("a Char value is not valid UTF-8");
        need(len);
        if (!utf8_ok(p_, len)) fail("a Char value is not valid UTF-8");
        // The mask keeps the payload bits of the lead byte: for three bytes 0x7F >> 3 is 0x0F. E2
        // 82 AC thus gives 2, then 0x82, then 0x20AC.
        std::uint32_t cp = len == 1 ? c : (c & (0x7Fu >> len));
        for (unsigned k = 1; k < len; ++k) cp = (cp << 6) | (p_[k] & 0x3F);
        p_ += len;
        return Value::primitive(p, cp);
      }
      case Prim::Decimal: {
        g_.decimals.push_back(lps());
        return Value::primitive(p, g_.decimals.size() - 1);
      }
      default:
        return Value::primitive(p, le(prim_size(static_cast<std::uint8_t>(p))));
    }
  }

  // Reads what follows a type's kind byte: a primitive type, a class name, a class name with a
  // library id, or nothing for the remaining kinds.
  TypeInfo type_extra(BinType kind) {
    TypeInfo t;
    t.kind = kind;
    switch (kind) {
      case BinType::Primitive:
      case BinType::PrimitiveArray:
        t.prim = prim_type();
        break;
      case BinType::SystemClass:
        t.class_name = lps();
        break;
      case BinType::Class: {
        t.class_name = lps();
        t.library = library_name(i32());
        break;
      }
      default:
        break;
    }
    return t;
  }

  BinType bin_type() {
    std::uint8_t b = u8();
    if (b > 7) fail("invalid member type " + std::to_string(b));
    return static_cast<BinType>(b);
  }

  // Reserves the object's index under its id; the object is stored by
  // `finish` once its contents are read (reading them may add objects).
  std::uint32_t begin_object(std::int32_t id, std::size_t at) {
    if (id == 0) fail_at(at, "object id 0 is not allowed");
    auto idx = static_cast<std::uint32_t>(g_.objects.size());
    if (!register_id(id, idx)) fail_at(at, "object id " + std::to_string(id) + " is defined twice");
    // The placeholder holds the slot, so objects nested inside this one get later indexes. It must
    // be appended straight after registration, since idx is the size from before it.
    g_.objects.emplace_back(StringObject{});
    return idx;
  }

  // A 100-byte stream has the limit 4 * 100 + 64 = 464: id 464 goes to the vector, 465 and
  // negative ids to the map. The limit is set before the first object, so register_id() and
  // find_id() choose the same table.
  bool dense(std::int32_t id) const { return id > 0 && static_cast<std::uint64_t>(id) <= dense_limit_; }
  bool register_id(std::int32_t id, std::uint32_t idx) {
    if (dense(id)) {
      auto k = static_cast<std::size_t>(id);
      // Doubling keeps ascending ids cheap: ids 1, 2 and 4 grow the vector to 2, 4 and 8 slots.
      // New slots start as kNoObject, which marks them free.
      if (k >= dense_ids_.size()) dense_ids_.resize(std::max(k + 1, dense_ids_.size() * 2), kNoObject);
      if (dense_ids_[k] != kNoObject) return false;
      dense_ids_[k] = idx;
      return true;
    }
    return ids_.emplace(id, idx).second;
  }
  std::uint32_t find_id(std::int32_t id) const {
    if (dense(id)) {
      auto k = static_cast<std::size_t>(id);
      return k < dense_ids_.size() ? dense_ids_[k] : kNoObject;
    }
    auto it = ids_.find(id);
    return it == ids_.end() ? kNoObject : it->second;
  }

  // One value record: a null run (returns its length), a primitive, a
  // reference, or an object written in place. Library records before it are
  // read on the way.
  std::uint32_t value(std::uint32_t depth, bool in_array, Value& out) {
    // Goes round again only after a library record; the other cases return or throw.
    for (;;) {
      const std::size_t at = offset();
      std::uint8_t rt = u8();
      switch (static_cast<RecordType>(rt)) {
        case RecordType::BinaryLibrary:
          library();
          continue;
        case RecordType::ObjectNull:
          out = Value::null();
          return 1;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          if (!in_array) fail_at(at, describe_record(rt) + " is allowed only among array elements");
          count_record();
          // The short form stores its count in one byte and the long form in four, so only the
          // long form needs checking against the array limit.
          std::uint32_t n = rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)
                                ? u8()
                                : count("null count", lim_.max_array_length);
          if (n == 0) fail_at(at, "a null run of length 0");
          out = Value::null();
          return n;
        }
        case RecordType::MemberReference: {
          std::int32_t id = i32();
          if (id == 0) fail_at(at, "a reference to object id 0");
          // Stores the id for now; resolve() replaces it with an index. The casts there restore
          // negative ids unchanged.
          out = Value::ref(static_cast<std::uint32_t>(id));
          return 1;
        }
        case RecordType::MemberPrimitiveTyped: {
          Prim p = prim_type();
          out = primitive(p);
          return 1;
        }
        default:
          if (!is_object_record(rt)) fail_at(at, describe_record(rt) + " is not allowed as a value");
          // object() returns an id, not an index, so an object written in place goes through
          // fixup() just like a reference.
          out = Value::ref(static_cast<std::uint32_t>(object(rt, depth + 1)));
          return 1;
      }
    }
  }

  // Reads an object record whose kind byte has been read; returns its id.
  std::int32_t object(std::uint8_t rt, std::uint32_t depth) {
    // The kind byte is already consumed, so the record began one byte earlier.
    const std::size_t at = offset() - 1;
    // object(), class_values() or array_items(), and value() call each other for nested objects,
    // so this limit also bounds the call stack.
    if (depth > lim_.max_depth) fail_at(at, "objects are nested deeper than " + std::to_string(lim_.max_depth));
    count_record();
    switch (static_cast<RecordType>(rt)) {
      case RecordType::BinaryObjectString: {
        std::int32_t id = i32();
        std::uint32_t idx = begin_object(id, at);
        g_.objects[idx] = StringObject{lps()};
        return id;
      }
      case RecordType::ClassWithId: {
        std::int32_t id = i32();
        std::int32_t meta = i32();
        // The metadata id is the object id of an earlier class record that spelled out its
        // members. A class-with-id record adds no entry of its own, so it cannot serve as metadata
        // for another.
        auto it = meta_.find(meta);
        if (it == meta_.end())
          fail_at(at, "a class-with-id record refers to metadata id " + std::to_string(meta) +
                          ", which no earlier class record has");
        std::uint32_t idx = begin_object(id, at);
        class_values(idx, it->second, depth);
        return id;
      }
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes: {
        // Kinds 2 and 4 are system classes and carry no library id; kinds 4 and 5 carry member
        // types.
        const bool system = rt == 2 || rt == 4;
        const bool typed = rt == 4 || rt == 5;
        std::int32_t id = i32();
        ClassLayout l;
        l.system = system;
        l.name = lps();
        std::uint32_t n = count("member count", lim_.max_members);
        // Each name takes at least its one length byte, so a larger count cannot be honest and is
        // refused before memory is reserved.
        if (n > left()) fail("member count " + std::to_string(n) + " is more than the bytes left");
        l.member_names.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) l.member_names.push_back(lps());
        if (typed) {
          // The stream lists the kind bytes of all members first and their additional information
          // afterwards, hence two loops.
          std::vector<BinType> kinds(n);
          for (auto& k : kinds) k = bin_type();
          l.member_types.reserve(n);
          for (auto k : kinds) l.member_types.push_back(type_extra(k));
        }
        if (!system) l.library = library_name(i32());
        // A record without types does not say which members are bare primitives. The lookup may
        // supply them; a list of the wrong length is ignored, and then each member is read as a
        // record of its own.
        if (!typed && known_) {
          std::vector<TypeInfo> types;
          if (known_(l, types) && types.size() == n) l.member_types = std::move(types);
        }
        std::uint32_t idx = begin_object(id, at);
        std::vector<Prim> prims(n, Prim::Null);
        // Runs over the types, not over n, because the type list stays empty when the class is not
        // known.
        for (std::size_t i = 0; i < l.member_types.size(); ++i)
          if (l.member_types[i].kind == BinType::Primitive) prims[i] = l.member_types[i].prim;
        // Must stay in step with g_.layouts: both grow by one here, so the same layout index
        // serves both.
        layout_prims_.push_back(std::move(prims));
        std::uint32_t layout = g_.add_layout(std::move(l));
        // Registered before the values are read, because a nested object of the same class may
        // already refer to this id. begin_object() has refused duplicates, so the entry is new.
        meta_.emplace(id, layout);
        class_values(idx, layout, depth);
        return id;
      }
      case RecordType::BinaryArray:
        return binary_array(at, depth);
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: {
        std::int32_t id = i32();
        std::uint32_t len = count("array length", lim_.max_array_length);
        ArrayObject a;
        a.shape = ArrayShape::Single;
        a.lengths = {static_cast<std::int32_t>(len)};
        if (rt == static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive))
          a.element = TypeInfo::primitive(prim_type());
        else if (rt == static_cast<std::uint8_t>(RecordType::ArraySingleObject))
          a.element = TypeInfo::object();
        else
          a.element = TypeInfo::string();
        std::uint32_t idx = begin_object(id, at);
        array_items(a, len, depth);
        g_.objects[idx] = std::move(a);
        return id;
      }
      default:
        fail_at(at, describe_record(rt) + " is not an object record");
    }
  }

  void class_values(std::uint32_t idx, std::uint32_t layout, std::uint32_t depth) {
    ClassObject c;
    c.layout = layout;
    // Indexes, not references: reading values may add layouts and move them.
    const std::size_t n = g_.layouts[layout].member_names.size();
    c.members.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      // A member of primitive type is stored bare, without a record kind byte. Any other member
      // starts with one, so a wrong choice here would misread the rest of the stream.
      const Prim p = layout_prims_[layout][i];
      if (p != Prim::Null)
        c.members[i] = primitive(p);
      else
        value(depth, false, c.members[i]);
    }
    g_.objects[idx] = std::move(c);
  }

  void array_items(ArrayObject& a, std::uint32_t count, std::uint32_t depth) {
    // Added up over all arrays before any items are stored. Null runs let a few bytes stand for a
    // long array, so the input size alone does not bound the memory.
    total_elements_ += count;
    if (total_elements_ > lim_.max_total_elements)
      fail("more than " + std::to_string(lim_.max_total_elements) + " array elements in all");
    if (a.element.kind == BinType::Primitive) {
      const unsigned size = prim_size(static_cast<std::uint8_t>(a.element.prim));
      // Checks the least space the items can take, counting one byte for variable-length kinds:
      // 1000 Int32 values need 4000 bytes left. The product is formed in 64 bits so it cannot
      // wrap.
      if (static_cast<std::uint64_t>(count) * (size ? size : 1) > left())
        fail("an array of " + std::to_string(count) + " elements is longer than the bytes left");
      a.items.resize(count);
      for (auto& v : a.items) v = primitive(a.element.prim);
      return;
    }
    // Other items take at least a byte per record, so reserving more than the bytes left would
    // trust the count too far. Long null runs grow the vector as they come.
    a.items.reserve(std::min<std::size_t>(count, left()));
    std::uint32_t filled = 0;
    // Counts elements, not records: in an array of 5, a string, a null run of 3 and a reference
    // bring filled to 1, 4 and 5.
    while (filled < count) {
      Value v;
      std::uint32_t n = value(depth, true, v);
      // Written as a subtraction because filled never exceeds count, while filled + n could wrap.
      if (n > count - filled) fail("a null run of " + std::to_string(n) + " goes past the end of its array");
      if (n == 1)
        a.items.push_back(v);
      else
        a.items.insert(a.items.end(), n, Value::null());
      filled += n;
    }
  }

  std::int32_t binary_array(std::size_t at, std::uint32_t depth) {
    std::int32_t id = i32();
    std::uint8_t kind = u8();
    if (kind > 5) fail("invalid array kind " + std::to_string(kind));
    ArrayObject a;
    // Kinds 3 to 5 repeat shapes 0 to 2 with lower bounds added: kind 4 gives 4 % 3 = 1, a jagged
    // array with bounds.
    a.shape = static_cast<ArrayShape>(kind % 3);
    const bool offset_kind = kind >= 3;
    std::uint32_t rank = count("array rank", lim_.max_rank);
    if (rank == 0) fail("array rank 0");
    // A jagged array has one dimension of its own; its inner arrays are separate objects among the
    // items.
    if (a.shape != ArrayShape::Rectangular && rank != 1)
      fail("a single or jagged array of rank " + std::to_string(rank));
    std::uint64_t total = 1;
    for (std::uint32_t i = 0; i < rank; ++i) {
      std::uint32_t n = count("array length", lim_.max_array_length);
      a.lengths.push_back(static_cast<std::int32_t>(n));
      // Checked after each factor, so the running product stays small enough for 64 bits. Lengths
      // 3 and 4 give 12 items; a zero length makes the array empty.
      total *= n;
      if (total > lim_.max_array_length)
        fail("an array of more than " + std::to_string(lim_.max_array_length) + " elements");
    }
    // The bounds follow after all the lengths. They are read with i32(), not count(), since a
    // lower bound may be negative.
    if (offset_kind)
      for (std::uint32_t i = 0; i < rank; ++i) a.lower_bounds.push_back(i32());
    a.element = type_extra(bin_type());
    std::uint32_t idx = begin_object(id, at);
    array_items(a, static_cast<std::uint32_t>(total), depth);
    g_.objects[idx] = std::move(a);
    return id;
  }

  // Turns an id into an index in the same field, so it must run exactly once per value; a second
  // run would take the index for an id.
  void resolve(Value& v) {
    // Nulls and primitives are left alone, because raw holds a primitive's own bits or its index
    // into the decimals.
    if (!v.is_ref()) return;
    auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(v.raw));
    std::uint32_t idx = find_id(id);
    if (idx == kNoObject)
      fail_at(offset(), "a reference to object id " + std::to_string(id) + ", which the stream does not contain");
    v.raw = idx;
  }

  // References are resolved after the whole stream is read: the standard
  // lets an object come after the references to it.
  void fixup() {
    // Nothing is added to the graph here, so references into g_.objects stay valid. Strings hold
    // no values and are passed over.
    for (auto& o : g_.objects) {
      if (auto* c = std::get_if<ClassObject>(&o))
        for (auto& v : c->members) resolve(v);
      else if (auto* a = std::get_if<ArrayObject>(&o))
        for (auto& v : a->items) resolve(v);
    }
  }

  // The cursor, kept between begin_ and end_ by need(). None of the three owns the bytes.
  const std::uint8_t* p_;
  const std::uint8_t* begin_;
  const std::uint8_t* end_;
  // Held by reference, as is known_, so both must outlive the Reader; read() ensures it by
  // finishing the run within one expression.
  const Limits& lim_;
  const KnownClasses& known_;
  Graph g_;
  std::vector<std::vector<Prim>> layout_prims_;  // per layout: the primitive type of each member, or Null
  // Object id -> index: dense ids (what every writer makes) in a vector,
  // others in a map. kNoObject marks a free slot.
  static constexpr std::uint32_t kNoObject = ~0u;
  // Slot 0 stays free, since id 0 is not dense and is refused anyway.
  std::vector<std::uint32_t> dense_ids_;
  std::unordered_map<std::int32_t, std::uint32_t> ids_;
  // Object id of a class record that described its members -> layout index.
  std::unordered_map<std::int32_t, std::uint32_t> meta_;
  std::unordered_map<std::int32_t, std::string> libs_;
  std::uint64_t records_ = 0;
  std::uint64_t dense_limit_ = 0;
  std::uint64_t total_elements_ = 0;
};

}  // namespace

bool valid_utf8(std::string_view s) { return utf8_ok(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

// The entry point: a stream that breaks a rule gives an Error, not a partial graph. An empty
// stream yields "at byte 0: the stream is empty".
Result<Graph> read(std::span<const std::uint8_t> bytes, const Limits& limits, const KnownClasses& known) {
  try {
    return Reader(bytes, limits, known).run();
  } catch (const ReadFailure& f) {
    return Error{"at byte " + std::to_string(f.offset) + ": " + f.message};
  } catch (const std::bad_alloc&) {
    // Running out of memory, or asking a container for more than it can hold, is reported like a
    // bad stream instead of escaping to the caller.
    return Error{"out of memory while reading the stream"};
  } catch (const std::length_error&) {
    return Error{"out of memory while reading the stream"};
  }
}

}  // namespace rd::nrbf
