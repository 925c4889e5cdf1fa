/*
 * Converts the save records to and from .NET binary serialization streams of one fixed shape,
 * without building a general object graph. write_stream picks a Writer overload by record type,
 * and the Writer appends to an Out buffer while handing out object ids. read_stream runs a Reader
 * over the bytes; it follows the same layout step by step and skips ids, names and versions
 * unchecked. The record is then written again and accepted only if the bytes are identical, so
 * Writer and Reader must be changed together. A stream of another shape gives nullopt, not an
 * error.
 */
#include "persistence/records/stream.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "persistence/records/layouts.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/records_enum.h"

namespace rd::records {
namespace {

using namespace layouts;
using nrbf::RecordType;

constexpr std::uint8_t kRecord(RecordType t) { return static_cast<std::uint8_t>(t); }

// Colour channels are copied as they lie in memory: the stream is little-endian.
static_assert(std::endian::native == std::endian::little);

// Binary and primitive type codes of the member declarations.
constexpr std::uint8_t kPrimitive = 0, kString = 1, kSystemClass = 3, kClass = 4, kPrimitiveArray = 7;
constexpr std::uint8_t kBoolean = 1, kInt32 = 8, kSingle = 11;

// ---- writing ----

class Out {
 public:
  // The buffer is sized up front, and at_ counts the bytes really used; done() cuts off the rest.
  explicit Out(std::size_t expected) : b_(expected) {}

  // Room for n more bytes; the writes below assume it.
  void room(std::size_t n) {
    // Growth at least doubles the buffer, or goes straight to the needed size if that is larger:
    // with 1024 bytes, 1000 of them used and 2000 to come, it becomes 3000 rather than 2048.
    if (at_ + n > b_.size()) b_.resize(std::max(b_.size() * 2, at_ + n));
  }
  void u8(std::uint8_t v) {
    room(1);
    b_[at_++] = v;
  }
  void i32(std::int32_t v) {
    room(4);
    // Shifting an unsigned value gives the low byte first for negative numbers too: 300 becomes 2C
    // 01 00 00 and -1 becomes FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    std::uint8_t* p = &b_[at_];
    p[0] = static_cast<std::uint8_t>(u);
    p[1] = static_cast<std::uint8_t>(u >> 8);
    p[2] = static_cast<std::uint8_t>(u >> 16);
    p[3] = static_cast<std::uint8_t>(u >> 24);
    at_ += 4;
  }
  void raw(const void* p, std::size_t n) {
    room(n);
    std::memcpy(&b_[at_], p, n);
    at_ += n;
  }
  void lps(std::string_view s) {
    // A 32-bit length takes at most five bytes at seven bits each, so the unchecked writes in the
    // loop stay within this room.
    room(5 + s.size());
    auto n = static_cast<std::uint32_t>(s.size());
    while (n >= 0x80) {
      // The high bit says that more length bytes follow. For a length of 300 the first byte is AC,
      // then 300 >> 7 leaves 2, which is written as 02 below.
      b_[at_++] = static_cast<std::uint8_t>(n | 0x80);
      n >>= 7;
    }
    b_[at_++] = static_cast<std::uint8_t>(n);
    raw(s.data(), s.size());
  }
  void ref(std::int32_t id) {
    u8(kRecord(RecordType::MemberReference));
    i32(id);
  }
  // A run of n nulls among array elements, as the graph writer shapes it.
  void nulls(std::size_t n) {
    // The shortest form has to be chosen each time, as read_stream compares bytes: one null takes
    // one byte, 255 take two, and 256 take five. A run of zero must write nothing, since
    // In::elements refuses an empty run.
    if (n == 0) return;
    if (n == 1) {
      u8(kRecord(RecordType::ObjectNull));
    } else if (n < 256) {
      u8(kRecord(RecordType::ObjectNullMultiple256));
      u8(static_cast<std::uint8_t>(n));
    } else {
      u8(kRecord(RecordType::ObjectNullMultiple));
      i32(static_cast<std::int32_t>(n));
    }
  }
  std::vector<std::uint8_t> done() {
    b_.resize(at_);
    // The buffer is moved out, so an Out, and with it a Writer, serves for one record only.
    return std::move(b_);
  }

 private:
  std::vector<std::uint8_t> b_;
  std::size_t at_ = 0;
};

// Ids run in the order the graph writer meets the objects: breadth first from
// the root, strings where they stand, the library after the root.
class Writer {
 public:
  Writer(const std::string& library, std::size_t expected)
      : out_(expected),
        lib_(library),
        float_list_(std::string(kListPrefix) + "System.Single, " + kRuntimeLibrary + "]]"),
        grid_type_(float_list_ + "[,]") {}

  // The values carry no names, so they must follow in the order in which kSaveloadSpec declares
  // the members; Reader::stats reads them in the same order.
  std::vector<std::uint8_t> write(const saveload& r) {
    begin();
    class_record(kSaveloadSpec, "saveload", 1, {});
    const std::int32_t ints[] = {r.hp,      r.mp,   r.exp,  r.level,    r.remainingsp, r.strength,         r.endurance,
                                 r.agility, r.luck, r.gold, r.diamonds, r.expgate,     r.dungeondifficulty};
    for (std::int32_t v : ints) out_.i32(v);
    out_.u8(r.mapAvailable ? 1 : 0);
    out_.i32(r.nOfPotions);
    out_.i32(r.nOfArrows);
    string(r.levelName);
    return end();
  }

  // Serves backpack and depot, which differ only in the root's class name. Ids 1 to 4 are the
  // root, the library, the list and its array, and the items start at 5. With three items these
  // are 5, 6 and 7, so if the first item has all its strings they get 8, 9 and 10, its grid 11,
  // and the second item goes on from 12.
  std::vector<std::uint8_t> write(const std::vector<itemsaver>& items, const char* root) {
    begin();
    const std::string list = list_of("itemsaver");
    const std::string_view root_types[] = {list};
    class_record(kItemsSpec, root, 1, root_types);
    out_.ref(next_++);  // the list, 3
    list_record(list, "itemsaver[]", 3, items.size());
    const std::int32_t first_item = 5;
    array_of_class(4, "itemsaver", items.size(), first_item);
    // The items' ids are reserved as a block before the first item is written, because its strings
    // already draw from next_.
    next_ = first_item + static_cast<std::int32_t>(items.size());
    std::vector<std::int32_t> grid_ids;
    grid_ids.reserve(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
      const itemsaver& it = items[k];
      const std::int32_t id = first_item + static_cast<std::int32_t>(k);
      // Only the first item spells out its members and their types; the later ones name its id
      // instead. An empty list therefore has no itemsaver declaration at all.
      if (k == 0) {
        const std::string_view types[] = {grid_type_};
        class_record(kItemsaverSpec, "itemsaver", id, types);
      } else {
        class_with_id(id, first_item);
      }
      out_.u8(it.isepic);
      string(it.typeofitem);
      string(it.name);
      string(it.description);
      for (bool b : {it.vanilla, it.pickaxe, it.lifesteal}) out_.u8(b);
      out_.i32(it.lifestealValue);
      for (bool b : {it.tripleshot, it.fireresist, it.dpreducer, it.damagereducing}) out_.u8(b);
      out_.i32(it.damagereducingValue);
      out_.u8(it.evasion);
      for (std::int32_t v : {it.evasionValue, it.bonusMana, it.itemstr, it.itemend, it.itemagi, it.itemlck})
        out_.i32(v);
      out_.u8(it.isEquipped);
      // The grid's id is fixed where the item refers to it, while the grid itself follows after
      // the last item. textures() gets these ids in the same order as the grids.
      grid_ids.push_back(next_);
      out_.ref(next_++);
    }
    std::vector<const TextureGrid*> grids;
    for (const auto& it : items) grids.push_back(&it.translatedtexture);
    textures(grids, grid_ids);
    return end();
  }

  // Same plan as for items, with the flag ahead of the list. Two sprites get ids 5 and 6, their
  // grids 7 and 8, and the first filled cell's list gets 9.
  std::vector<std::uint8_t> write(const SaveLoadPlayerSkin& r) {
    begin();
    const std::string list = list_of("TextureSerializer");
    const std::string_view root_types[] = {list};
    class_record(kSkinSpec, "SaveLoadPlayerSkin", 1, root_types);
    out_.u8(r.defaultSkin);
    out_.ref(next_++);  // the list, 3
    list_record(list, "TextureSerializer[]", 3, r.playerSprites.size());
    const std::int32_t first = 5;
    array_of_class(4, "TextureSerializer", r.playerSprites.size(), first);
    next_ = first + static_cast<std::int32_t>(r.playerSprites.size());
    std::vector<std::int32_t> grid_ids;
    std::vector<const TextureGrid*> grids;
    for (std::size_t k = 0; k < r.playerSprites.size(); ++k) {
      const std::int32_t id = first + static_cast<std::int32_t>(k);
      if (k == 0) {
        const std::string_view types[] = {grid_type_};
        class_record(kTextureSerializerSpec, "TextureSerializer", id, types);
      } else {
        class_with_id(id, first);
      }
      grid_ids.push_back(next_);
      grids.push_back(&r.playerSprites[k].translatedtexture);
      out_.ref(next_++);
    }
    textures(grids, grid_ids);
    return end();
  }

 private:
  std::string list_of(const char* elem) const { return std::string(kListPrefix) + elem + ", " + lib_ + "]]"; }

  void begin() {
    out_.u8(kRecord(RecordType::SerializedStreamHeader));
    // These four integers are the same in every stream written here. Reader skips their 16 bytes,
    // and the final comparison refuses other values.
    for (std::int32_t v : {1, -1, 1, 0}) out_.i32(v);
    out_.u8(kRecord(RecordType::BinaryLibrary));
    // The library has id 2 throughout; the literal 2 that closes the class record, and the one
    // after each game class name in the list and array records, refer to it.
    out_.i32(2);
    out_.lps(lib_);
    next_ = 3;
  }

  std::vector<std::uint8_t> end() {
    out_.u8(kRecord(RecordType::MessageEnd));
    return out_.done();
  }

  // A class of the game's library with its member names and types; the
  // object members' types are `object_types`, in order.
  void class_record(std::span<const MemberSpec> members, std::string_view name, std::int32_t id,
                    std::span<const std::string_view> object_types) {
    out_.u8(kRecord(RecordType::ClassWithMembersAndTypes));
    out_.i32(id);
    out_.lps(name);
    out_.i32(static_cast<std::int32_t>(members.size()));
    for (const auto& m : members) out_.lps(m.name);
    // The format wants the names of the members first, then their kinds, then the details of those
    // kinds. A string has no detail, so the loop below writes nothing for it.
    for (const auto& m : members) out_.u8(m.kind == M::Str ? kString : m.kind == M::Obj ? kSystemClass : kPrimitive);
    auto object_type = object_types.begin();
    for (const auto& m : members) {
      if (m.kind == M::Int) out_.u8(kInt32);
      if (m.kind == M::Bool) out_.u8(kBoolean);
      // The iterator is not checked against its end, so the caller must pass as many type names as
      // the spec has M::Obj members.
      if (m.kind == M::Obj) out_.lps(*object_type++);
    }
    out_.i32(2);
  }

  void class_with_id(std::int32_t id, std::int32_t first) {
    out_.u8(kRecord(RecordType::ClassWithId));
    out_.i32(id);
    out_.i32(first);
  }

  // The List`1 of the root: _items (an array of the game's class), _size, _version.
  void list_record(const std::string& name, const char* array_class, std::int32_t id, std::size_t n) {
    out_.u8(kRecord(RecordType::SystemClassWithMembersAndTypes));
    out_.i32(id);
    out_.lps(name);
    out_.i32(3);
    for (const auto& m : kListSpec) out_.lps(m.name);
    for (std::uint8_t t : {kClass, kPrimitive, kPrimitive}) out_.u8(t);
    out_.lps(array_class);
    out_.i32(2);
    out_.u8(kInt32);
    out_.u8(kInt32);
    // The array is referred to as id + 1, so the caller must write it right after the list under
    // that id: 3 and then 4.
    out_.ref(id + 1);
    out_.i32(static_cast<std::int32_t>(n));
    // The version is written equal to the size. Reader skips it, and a list with another version
    // fails the byte comparison.
    out_.i32(static_cast<std::int32_t>(n));
  }

  // The list's _items: references to the n objects, then the spare capacity.
  void array_of_class(std::int32_t id, const char* cls, std::size_t n, std::int32_t first) {
    const std::int32_t capacity = list_capacity(n);
    out_.u8(kRecord(RecordType::BinaryArray));
    out_.i32(id);
    out_.u8(0);  // single
    out_.i32(1);
    out_.i32(capacity);
    out_.u8(kClass);
    out_.lps(cls);
    out_.i32(2);
    for (std::size_t k = 0; k < n; ++k) out_.ref(first + static_cast<std::int32_t>(k));
    // The capacity must not be below n, or the subtraction would wrap around. If it is 8 for five
    // items, five references and a run of three nulls are written.
    out_.nulls(static_cast<std::size_t>(capacity) - n);
  }

  void string(const std::optional<std::string>& s) {
    // A missing string takes no id, so the ids after it move up by one; an empty string is a full
    // record and does take one.
    if (!s) {
      out_.u8(kRecord(RecordType::ObjectNull));
      return;
    }
    out_.u8(kRecord(RecordType::BinaryObjectString));
    out_.i32(next_++);
    out_.lps(*s);
  }

  // The grids, then one list of four floats per filled cell, then their arrays.
  void textures(const std::vector<const TextureGrid*>& grids, const std::vector<std::int32_t>& ids) {
    // Gathers the filled cells of all grids in the order they are referred to; the lists and the
    // float arrays below are both written in this order.
    std::vector<const Rgba*> cells;
    for (std::size_t g = 0; g < grids.size(); ++g) {
      const TextureGrid& t = *grids[g];
      out_.u8(kRecord(RecordType::BinaryArray));
      out_.i32(ids[g]);
      out_.u8(2);  // rectangular
      out_.i32(2);
      // The two sizes announce width times height elements, so t.cells must hold exactly that
      // many.
      out_.i32(t.width);
      out_.i32(t.height);
      out_.u8(kSystemClass);
      out_.lps(float_list_);
      std::size_t run = 0;
      for (const auto& c : t.cells) {
        if (!c) {
          ++run;
          continue;
        }
        // Empty cells are held back until a filled one or the end of the grid: empty, empty,
        // filled, empty gives a run of two, a reference and a single null.
        out_.nulls(run);
        run = 0;
        // next_ stands still during this loop, and the count of cells so far is the offset. It
        // runs on over all grids, so the ids do not start again with the next grid.
        out_.ref(next_ + static_cast<std::int32_t>(cells.size()));
        cells.push_back(&*c);
      }
      out_.nulls(run);
    }
    const std::int32_t first_list = next_;
    // The lists take one block of ids and the arrays the next. With next_ at 20 and three cells,
    // the lists are 20 to 22 and the arrays 23 to 25, so list 21 points to array 24.
    const std::int32_t first_array = first_list + static_cast<std::int32_t>(cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k) {
      const std::int32_t id = first_list + static_cast<std::int32_t>(k);
      if (k == 0) {
        out_.u8(kRecord(RecordType::SystemClassWithMembersAndTypes));
        out_.i32(id);
        out_.lps(float_list_);
        out_.i32(3);
        for (const auto& m : kListSpec) out_.lps(m.name);
        for (std::uint8_t t : {kPrimitiveArray, kPrimitive, kPrimitive}) out_.u8(t);
        for (std::uint8_t t : {kSingle, kInt32, kInt32}) out_.u8(t);
      } else {
        class_with_id(id, first_list);
      }
      out_.ref(first_array + static_cast<std::int32_t>(k));
      out_.i32(4);
      out_.i32(4);
    }
    for (std::size_t k = 0; k < cells.size(); ++k) {
      // One byte of record type, 4 of id, 4 of count, 1 of element type and 16 of floats make 26.
      out_.room(26);
      out_.u8(kRecord(RecordType::ArraySinglePrimitive));
      out_.i32(first_array + static_cast<std::int32_t>(k));
      out_.i32(4);
      out_.u8(kSingle);
      // The floats are copied bit for bit, so negative zero and NaN patterns survive the way
      // through a record and back.
      out_.raw(cells[k]->data(), 16);
    }
    next_ = first_array + static_cast<std::int32_t>(cells.size());
  }

  Out out_;
  std::string lib_;
  std::string float_list_;
  // Must be declared after float_list_, since members are initialized in this order and it is
  // built from that one.
  std::string grid_type_;
  std::int32_t next_ = 1;
};

std::size_t expected_size(const std::vector<itemsaver>& items) {
  std::size_t n = 1024;
  // Only an estimate, as Out grows when it falls short. A filled cell takes 53 bytes as a rule: 5
  // for its reference, 22 for its list and 26 for its array. One item with a 10 by 10 grid gives
  // 1024 + 200 + 6000 = 7224.
  for (const auto& it : items) n += 200 + 60 * it.translatedtexture.cells.size();
  return n;
}

// ---- reading ----

struct NotThatForm {};

// A cursor that gives up (throws NotThatForm) at anything unexpected; what it
// skips is checked by writing the record again and comparing.
class In {
 public:
  explicit In(std::span<const std::uint8_t> b) : p_(b.data()), end_(b.data() + b.size()) {}

  bool at_end() const { return p_ == end_; }
  void need(std::size_t n) const {
    // Compares with the bytes left instead of moving the pointer first, so a huge n from the
    // stream cannot carry it past the end.
    if (static_cast<std::size_t>(end_ - p_) < n) throw NotThatForm{};
  }
  std::uint8_t u8() {
    need(1);
    return *p_++;
  }
  void expect(RecordType t) {
    if (u8() != kRecord(t)) throw NotThatForm{};
  }
  std::int32_t i32() {
    need(4);
    std::uint32_t u = static_cast<std::uint32_t>(p_[0]) | static_cast<std::uint32_t>(p_[1]) << 8 |
                      static_cast<std::uint32_t>(p_[2]) << 16 | static_cast<std::uint32_t>(p_[3]) << 24;
    p_ += 4;
    return static_cast<std::int32_t>(u);
  }
  void skip(std::size_t n) {
    need(n);
    p_ += n;
  }
  void copy(void* to, std::size_t n) {
    need(n);
    std::memcpy(to, p_, n);
    p_ += n;
  }
  // Returns a view into the input bytes, good only as long as they live. AC 02 gives 44 + 2 * 128
  // = 300. A fifth byte that still announces another one is refused, while a length padded with
  // needless bytes passes here and fails the later comparison.
  std::string_view lps() {
    std::uint32_t len = 0;
    for (int shift = 0; shift <= 28; shift += 7) {
      const std::uint8_t b = u8();
      len |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) {
        need(len);
        std::string_view s(reinterpret_cast<const char*>(p_), len);
        p_ += len;
        return s;
      }
    }
    throw NotThatForm{};
  }
  bool boolean() {
    const std::uint8_t b = u8();
    // A bool cannot hold another value, so such a byte could not be written back as it was.
    if (b > 1) throw NotThatForm{};
    return b == 1;
  }
  std::optional<std::string> string() {
    const std::uint8_t t = u8();
    if (t == kRecord(RecordType::ObjectNull)) return std::nullopt;
    // A reference to a string stored earlier is refused here as well, since Writer gives each
    // string a record of its own.
    if (t != kRecord(RecordType::BinaryObjectString)) throw NotThatForm{};
    i32();
    return std::string(lps());
  }
  void ref() {
    expect(RecordType::MemberReference);
    i32();
  }
  // n elements of an array: references (true) and runs of nulls (false).
  template <class F>
  void elements(std::size_t n, F&& each) {
    std::size_t k = 0;
    while (k < n) {
      const std::uint8_t t = u8();
      std::size_t run = 0;
      if (t == kRecord(RecordType::MemberReference)) {
        i32();
        each(k++, true);
        continue;
      }
      if (t == kRecord(RecordType::ObjectNull))
        run = 1;
      else if (t == kRecord(RecordType::ObjectNullMultiple256))
        run = u8();
      else if (t == kRecord(RecordType::ObjectNullMultiple))
        run = static_cast<std::uint32_t>(i32());
      // A run of zero also stands for a record type that is none of the three. A negative count
      // turns into a huge unsigned one and is caught by the second test.
      if (run == 0 || run > n - k) throw NotThatForm{};
      for (std::size_t e = 0; e < run; ++e) each(k++, false);
    }
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> b) : in_(b) {}

  std::string library;

  AnyRecord read() {
    in_.expect(RecordType::SerializedStreamHeader);
    in_.skip(16);
    in_.expect(RecordType::BinaryLibrary);
    in_.i32();
    library = std::string(in_.lps());
    in_.expect(RecordType::ClassWithMembersAndTypes);
    in_.i32();
    const std::string_view root = in_.lps();
    if (root == "saveload") return stats();
    // The two item records share one layout, so the root's name is all that tells them apart.
    if (root == "SaveLoadItems") return SaveLoadItems{items(kItemsSpec)};
    if (root == "SaveLoadItemsDepo") return SaveLoadItemsDepo{items(kItemsSpec)};
    if (root == "SaveLoadPlayerSkin") return skin();
    throw NotThatForm{};
  }

 private:
  // The rest of a class record after its name: member names, types, library.
  void class_tail(std::span<const MemberSpec> members, bool system) {
    if (in_.i32() != static_cast<std::int32_t>(members.size())) throw NotThatForm{};
    for (std::size_t i = 0; i < members.size(); ++i) in_.lps();
    std::uint8_t types[32];
    // Keeps the fixed array above from being overrun should a spec grow beyond 32 members.
    if (members.size() > std::size(types)) throw NotThatForm{};
    for (std::size_t i = 0; i < members.size(); ++i) types[i] = in_.u8();
    for (std::size_t i = 0; i < members.size(); ++i) {
      // The detail depends on the kind: one byte for primitives, a name for system classes, a name
      // and a library id for the game's classes, nothing for strings.
      if (types[i] == kPrimitive || types[i] == kPrimitiveArray) in_.u8();
      if (types[i] == kSystemClass || types[i] == kClass) in_.lps();
      if (types[i] == kClass) in_.i32();
    }
    // Only classes of the game's library end with a library id.
    if (!system) in_.i32();
  }

  // A class record of kind `first ? with members and types : with id`.
  void object_header(std::span<const MemberSpec> members, bool first, bool system) {
    if (first) {
      in_.expect(system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
      in_.i32();
      in_.lps();
      class_tail(members, system);
    } else {
      in_.expect(RecordType::ClassWithId);
      in_.i32();
      in_.i32();
    }
  }

  saveload stats() {
    class_tail(kSaveloadSpec, false);
    saveload r;
    std::int32_t* ints[] = {
        &r.hp,      &r.mp,   &r.exp,  &r.level,    &r.remainingsp, &r.strength,         &r.endurance,
        &r.agility, &r.luck, &r.gold, &r.diamonds, &r.expgate,     &r.dungeondifficulty};
    for (std::int32_t* v : ints) *v = in_.i32();
    r.mapAvailable = in_.boolean();
    r.nOfPotions = in_.i32();
    r.nOfArrows = in_.i32();
    r.levelName = in_.string();
    finish();
    return r;
  }

  // The root's list: returns its size.
  std::size_t list(const char* cls) {
    in_.ref();
    object_header(kListSpec, true, true);
    in_.ref();
    const std::int32_t n = in_.i32();
    in_.i32();
    // The size is bounded before the callers allocate by it, and the capacity test below then
    // bounds the element loop too.
    if (n < 0 || static_cast<std::size_t>(n) > kMaxItems) throw NotThatForm{};
    in_.expect(RecordType::BinaryArray);
    in_.i32();
    in_.skip(1 + 4);
    const std::int32_t capacity = in_.i32();
    if (capacity != list_capacity(static_cast<std::size_t>(n))) throw NotThatForm{};
    in_.skip(1);
    if (in_.lps() != cls) throw NotThatForm{};
    in_.i32();
    in_.elements(static_cast<std::size_t>(capacity), [&](std::size_t k, bool ref) {
      // The first n slots must be references and the spare ones null.
      if (ref != (k < static_cast<std::size_t>(n))) throw NotThatForm{};
    });
    return static_cast<std::size_t>(n);
  }

  std::vector<itemsaver> items(std::span<const MemberSpec> root) {
    class_tail(root, false);
    const std::size_t n = list("itemsaver");
    // Sized once and not resized afterwards, because textures() fills the grids through pointers
    // into these elements.
    std::vector<itemsaver> out(n);
    for (std::size_t k = 0; k < n; ++k) {
      itemsaver& it = out[k];
      object_header(kItemsaverSpec, k == 0, false);
      it.isepic = in_.boolean();
      it.typeofitem = in_.string();
      it.name = in_.string();
      it.description = in_.string();
      it.vanilla = in_.boolean();
      it.pickaxe = in_.boolean();
      it.lifesteal = in_.boolean();
      it.lifestealValue = in_.i32();
      it.tripleshot = in_.boolean();
      it.fireresist = in_.boolean();
      it.dpreducer = in_.boolean();
      it.damagereducing = in_.boolean();
      it.damagereducingValue = in_.i32();
      it.evasion = in_.boolean();
      for (std::int32_t* v : {&it.evasionValue, &it.bonusMana, &it.itemstr, &it.itemend, &it.itemagi, &it.itemlck})
        *v = in_.i32();
      it.isEquipped = in_.boolean();
      in_.ref();
    }
    std::vector<TextureGrid*> grids;
    for (auto& it : out) grids.push_back(&it.translatedtexture);
    textures(grids);
    finish();
    return out;
  }

  SaveLoadPlayerSkin skin() {
    class_tail(kSkinSpec, false);
    SaveLoadPlayerSkin r;
    r.defaultSkin = in_.boolean();
    const std::size_t n = list("TextureSerializer");
    r.playerSprites.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
      object_header(kTextureSerializerSpec, k == 0, false);
      in_.ref();
    }
    std::vector<TextureGrid*> grids;
    for (auto& f : r.playerSprites) grids.push_back(&f.translatedtexture);
    textures(grids);
    finish();
    return r;
  }

  void textures(const std::vector<TextureGrid*>& grids) {
    std::vector<Rgba*> cells;
    for (TextureGrid* t : grids) {
      in_.expect(RecordType::BinaryArray);
      in_.i32();
      in_.skip(1 + 4);
      t->width = in_.i32();
      t->height = in_.i32();
      // Checked before the multiplication, so that the number of cells allocated stays bounded.
      if (t->width < 1 || t->height < 1 || t->width > kMaxGridSide || t->height > kMaxGridSide) throw NotThatForm{};
      in_.skip(1);
      in_.lps();
      t->cells.assign(static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height), std::nullopt);
      in_.elements(t->cells.size(), [&](std::size_t k, bool ref) {
        if (!ref) return;
        // The cell must exist before its address is taken; its floats arrive only after the last
        // list. The address stays good because the grid's vector is not resized again.
        t->cells[k].emplace();
        cells.push_back(&*t->cells[k]);
      });
    }
    for (std::size_t k = 0; k < cells.size(); ++k) {
      object_header(kListSpec, k == 0, true);
      in_.ref();
      in_.skip(8);
    }
    for (Rgba* c : cells) {
      in_.expect(RecordType::ArraySinglePrimitive);
      // Id, count and element type, nine bytes that only the final comparison checks.
      in_.skip(4 + 4 + 1);
      in_.copy(c->data(), 16);
    }
  }

  void finish() {
    in_.expect(RecordType::MessageEnd);
    // Bytes after the end record are refused.
    if (!in_.at_end()) throw NotThatForm{};
  }

  In in_;
};

}  // namespace

std::vector<std::uint8_t> write_stream(const AnyRecord& record, const std::string& library) {
  return std::visit(
      [&](const auto& r) {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, saveload>) {
          return Writer(library, 1024).write(r);
        } else if constexpr (std::is_same_v<T, SaveLoadPlayerSkin>) {
          std::size_t n = 1024;
          for (const auto& f : r.playerSprites) n += 60 * f.translatedtexture.cells.size();
          return Writer(library, n).write(r);
        } else {
          return Writer(library, expected_size(r.bplist)).write(r.bplist, class_name<T>());
        }
      },
      record);
}

std::optional<AnyRecord> read_stream(std::span<const std::uint8_t> bytes) {
  try {
    Reader reader(bytes);
    AnyRecord r = reader.read();
    // The library identity is the one string outside the record; the graph
    // reader refuses it when the writer would.
    if (!validate(r) || reader.library.size() > kMaxStringBytes || !nrbf::valid_utf8(reader.library))
      return std::nullopt;
    const std::vector<std::uint8_t> again = write_stream(r, reader.library);
    // The sizes are compared first, since memcmp reads bytes.size() bytes from both sides.
    if (again.size() != bytes.size() || std::memcmp(again.data(), bytes.data(), bytes.size()) != 0) return std::nullopt;
    return r;
  } catch (const NotThatForm&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace rd::records
