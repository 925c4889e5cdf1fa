/*
 * Converts save records to and from bytes in the MS-NRBF format. Encoding validates a record and
 * hands it to write_stream; to_graph builds the same content as an object graph. Decoding tries
 * read_stream first and otherwise reads a graph, which Decoder turns into a record by checking
 * class names, members and value types. Range checks come last, in validate(), which encode and
 * from_graph share. Decoder reports errors by throwing DecodeFailure, and unchecked_record turns
 * that into an Error, so the exception does not reach callers.
 */
#include "persistence/records/codec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>

#include "persistence/records/layouts.h"
#include "persistence/records/stream.h"
#include "platform/nrbf/writer.h"

namespace rd::records {

using nrbf::ArrayObject;
using nrbf::ArrayShape;
using nrbf::BinType;
using nrbf::ClassLayout;
using nrbf::ClassObject;
using nrbf::Graph;
using nrbf::Prim;
using nrbf::TypeInfo;
using nrbf::Value;
using namespace layouts;

namespace {

// Obj is the one kind whose type needs a class name; the other kinds ignore the last three
// arguments.
TypeInfo type_of(M kind, const std::string& object_type, bool user_class, const std::string& library) {
  switch (kind) {
    case M::Int:
      return TypeInfo::primitive(Prim::Int32);
    case M::Bool:
      return TypeInfo::primitive(Prim::Boolean);
    case M::Str:
      return TypeInfo::string();
    case M::Obj:
      break;
  }
  return user_class ? TypeInfo::user_class(object_type, library) : TypeInfo::system_class(object_type);
}

// ---- building graphs ----

class Builder {
 public:
  // The library from the options goes with the game's own classes, while System.Single is named
  // with the runtime library. The grid type is the float list's name with [,] added: a
  // two-dimensional array of such lists.
  explicit Builder(const EncodeOptions& o)
      : lib_(o.library),
        float_list_(std::string(kListPrefix) + "System.Single, " + kRuntimeLibrary + "]]"),
        grid_type_(float_list_ + "[,]") {}

  // The caller moves this out at the end, which leaves the Builder spent.
  Graph g;

  // object_types supplies one entry for each Obj member, in member order; too few would read past
  // the end of the list. A record without Obj members, such as saveload, passes an empty one.
  std::uint32_t layout(const char* name, std::span<const MemberSpec> layout_members, bool system,
                       std::initializer_list<TypeInfo> object_types) {
    ClassLayout l;
    l.name = name;
    l.system = system;
    // Only the game's classes carry a library; a system layout leaves it unset.
    if (!system) l.library = lib_;
    auto obj = object_types.begin();
    for (const auto& m : layout_members) {
      l.member_names.emplace_back(m.name);
      if (m.kind == M::Obj)
        l.member_types.push_back(*obj++);
      else
        l.member_types.push_back(type_of(m.kind, {}, false, {}));
    }
    return g.add_layout(std::move(l));
  }

  std::string list_of(const char* elem) const { return std::string(kListPrefix) + elem + ", " + lib_ + "]]"; }

  // A List<T> object over `values`, with _items of element type `elem`.
  Value list(std::uint32_t list_layout, std::vector<Value> values, const TypeInfo& elem) {
    // Taken before values is moved from. It becomes _size, while the array itself may be longer.
    const std::size_t n = values.size();
    ArrayObject a;
    a.shape = ArrayShape::Single;
    a.lengths = {list_capacity(n)};
    a.element = elem;
    a.items = std::move(values);
    // Pads the unused capacity with 0.0f for primitive elements and null for objects.
    // list_capacity must return at least n, or this would cut off entries.
    a.items.resize(static_cast<std::size_t>(a.lengths[0]),
                   elem.kind == BinType::Primitive ? Value::single(0.0f) : Value::null());
    // The array goes in before the list object, because the object needs its reference.
    Value items = Value::ref(g.add(std::move(a)));
    ClassObject c{list_layout,
                  {items, Value::int32(static_cast<std::int32_t>(n)), Value::int32(static_cast<std::int32_t>(n))}};
    return Value::ref(g.add(std::move(c)));
  }

  // Stores a list of four floats for each filled cell and null for an empty one. The layout of
  // that list is registered with the first grid and shared by later ones.
  Value grid(const TextureGrid& t) {
    if (float_list_layout_ == kNone)
      float_list_layout_ = layout(float_list_.c_str(), kListSpec, true, {TypeInfo::primitive_array(Prim::Single)});
    ArrayObject a;
    a.shape = ArrayShape::Rectangular;
    // Width is the first dimension, so cell [x,y] sits at x * height + y, the order Decoder::grid
    // assumes when it names a cell.
    a.lengths = {t.width, t.height};
    a.element = TypeInfo::system_class(float_list_);
    a.items.reserve(t.cells.size());
    // A placeholder takes the index now, so the array comes before its pixels in the graph; the
    // finished array replaces it after the loop.
    const std::uint32_t array_index = g.add(ArrayObject{});
    for (const auto& cell : t.cells) {
      if (!cell) {
        a.items.push_back(Value::null());
        continue;
      }
      ArrayObject f;
      f.shape = ArrayShape::Single;
      f.lengths = {4};
      f.element = TypeInfo::primitive(Prim::Single);
      f.items = {Value::single((*cell)[0]), Value::single((*cell)[1]), Value::single((*cell)[2]),
                 Value::single((*cell)[3])};
      Value items = Value::ref(g.add(std::move(f)));
      a.items.push_back(Value::ref(g.add(ClassObject{float_list_layout_, {items, Value::int32(4), Value::int32(4)}})));
    }
    g.objects[array_index] = std::move(a);
    return Value::ref(array_index);
  }

  // The layout is registered with the first item and reused, so a save with no items has no
  // itemsaver layout.
  Value item(const itemsaver& r) {
    if (item_layout_ == kNone)
      item_layout_ = layout("itemsaver", kItemsaverSpec, false, {TypeInfo::system_class(grid_type_)});
    ClassObject c;
    c.layout = item_layout_;
    // Positions follow kItemsaverSpec, and Decoder::item reads by the same positions, so a new
    // member needs the same index in all three. The null at the end holds the place of the grid.
    c.members = {
        Value::boolean(r.isepic),
        g.add_optional_string(r.typeofitem),
        g.add_optional_string(r.name),
        g.add_optional_string(r.description),
        Value::boolean(r.vanilla),
        Value::boolean(r.pickaxe),
        Value::boolean(r.lifesteal),
        Value::int32(r.lifestealValue),
        Value::boolean(r.tripleshot),
        Value::boolean(r.fireresist),
        Value::boolean(r.dpreducer),
        Value::boolean(r.damagereducing),
        Value::int32(r.damagereducingValue),
        Value::boolean(r.evasion),
        Value::int32(r.evasionValue),
        Value::int32(r.bonusMana),
        Value::int32(r.itemstr),
        Value::int32(r.itemend),
        Value::int32(r.itemagi),
        Value::int32(r.itemlck),
        Value::boolean(r.isEquipped),
        Value::null(),
    };
    // The item is added before its grid and so gets the lower index; the grid is patched in
    // afterwards.
    const std::uint32_t idx = g.add(std::move(c));
    Value grid_value = grid(r.translatedtexture);
    // Looked up again by index because grid() adds objects, which can move the storage.
    std::get<ClassObject>(g.objects[idx]).members.back() = grid_value;
    return Value::ref(idx);
  }

  // Adds the root first, then the items, then their list. The root's only member stays null until
  // the list exists.
  void items_root(const char* root_name, const std::vector<itemsaver>& items) {
    const std::string list_name = list_of("itemsaver");
    const std::uint32_t root_layout = layout(root_name, kItemsSpec, false, {TypeInfo::system_class(list_name)});
    const std::uint32_t root = g.add(ClassObject{root_layout, {Value::null()}});
    g.root = root;
    const std::uint32_t list_layout =
        layout(list_name.c_str(), kListSpec, true, {TypeInfo::user_class("itemsaver[]", lib_)});
    // Reserves room for the graph up front. An item takes itself, three strings and a grid array,
    // plus a float array and a list object for each cell: a 64 x 64 grid gives 5 + 2 * 4096 =
    // 8197. Empty cells add no objects, so the figure may be higher than needed.
    std::size_t objects = 4;
    for (const auto& it : items) objects += 5 + 2 * it.translatedtexture.cells.size();
    g.objects.reserve(objects);
    std::vector<Value> values;
    values.reserve(items.size());
    for (const auto& it : items) values.push_back(item(it));
    Value l = list(list_layout, std::move(values), TypeInfo::user_class("itemsaver", lib_));
    std::get<ClassObject>(g.objects[root]).members[0] = l;
  }

 private:
  // Marks a shared layout that has not been registered yet.
  static constexpr std::uint32_t kNone = ~0u;
  std::string lib_;
  // Must stay declared before grid_type_, whose initializer reads it; members are initialised in
  // declaration order.
  std::string float_list_;
  std::string grid_type_;
  std::uint32_t float_list_layout_ = kNone;
  std::uint32_t item_layout_ = kNone;
};

// ---- decoding graphs ----

struct DecodeFailure {
  std::string message;
};

// Where in the record a value sits, built into text only for an error.
struct Path {
  // Points at the caller's Path on the stack, so a chain is valid only while those calls are
  // running.
  const Path* up = nullptr;
  const char* member = nullptr;
  int i = -1;
  int j = -1;
  // Writes the outermost part first. A bad pixel of the fourth item reads
  // SaveLoadItems.bplist[3].translatedtexture[2,3].
  std::string str() const {
    std::string s = up ? up->str() : std::string();
    if (member) {
      if (!s.empty()) s += '.';
      s += member;
    }
    if (i >= 0) {
      s += '[' + std::to_string(i);
      if (j >= 0) s += ',' + std::to_string(j);
      s += ']';
    }
    return s;
  }
};

[[noreturn]] void fail(const Path& p, const std::string& m) {
  std::string where = p.str();
  // An empty path, used for errors about the root object, leaves out the prefix.
  throw DecodeFailure{where.empty() ? m : where + ": " + m};
}

// Count serves both as the end of the loop in save_class_member_types and as the mark for a layout
// that Decoder has not checked yet.
enum class Cls : std::uint8_t {
  Saveload,
  Items,
  ItemsDepo,
  Skin,
  Itemsaver,
  TextureSerializer,
  ListItem,
  ListTexture,
  ListFloat,
  Count
};

// For the lists these are shortened names for error messages; name_matches compares only their
// element type. The other names must equal the class name in the file.
const char* cls_name(Cls c) {
  switch (c) {
    case Cls::Saveload:
      return "saveload";
    case Cls::Items:
      return "SaveLoadItems";
    case Cls::ItemsDepo:
      return "SaveLoadItemsDepo";
    case Cls::Skin:
      return "SaveLoadPlayerSkin";
    case Cls::Itemsaver:
      return "itemsaver";
    case Cls::TextureSerializer:
      return "TextureSerializer";
    case Cls::ListItem:
      return "System.Collections.Generic.List`1[[itemsaver]]";
    case Cls::ListTexture:
      return "System.Collections.Generic.List`1[[TextureSerializer]]";
    case Cls::ListFloat:
      return "System.Collections.Generic.List`1[[System.Single]]";
    case Cls::Count:
      break;
  }
  return "?";
}

// Both item containers have the same members, and the three list classes share the default.
std::span<const MemberSpec> cls_spec(Cls c) {
  switch (c) {
    case Cls::Saveload:
      return kSaveloadSpec;
    case Cls::Items:
    case Cls::ItemsDepo:
      return kItemsSpec;
    case Cls::Skin:
      return kSkinSpec;
    case Cls::Itemsaver:
      return kItemsaverSpec;
    case Cls::TextureSerializer:
      return kTextureSerializerSpec;
    default:
      return kListSpec;
  }
}

// The element type name inside "System.Collections.Generic.List`1[[T, library]]".
std::string_view list_element(std::string_view name) {
  // The size test leaves room for the closing brackets, so they cannot overlap the prefix.
  if (name.substr(0, kListPrefix.size()) != kListPrefix || name.size() < kListPrefix.size() + 2 ||
      name.substr(name.size() - 2) != "]]")
    return {};
  std::string_view inner = name.substr(kListPrefix.size(), name.size() - kListPrefix.size() - 2);
  // Cuts off the library identity: [[System.Single, library]] leaves System.Single. Without a
  // comma, find returns npos and the whole text is kept.
  inner = inner.substr(0, inner.find(','));
  while (!inner.empty() && inner.back() == ' ') inner.remove_suffix(1);
  return inner;
}

// Lists match on the element type alone, so the library named inside the brackets may differ from
// the one written here. The other classes need an exact name, which is what tells the two item
// containers apart.
bool name_matches(Cls c, const std::string& name) {
  switch (c) {
    case Cls::ListItem:
      return list_element(name) == "itemsaver";
    case Cls::ListTexture:
      return list_element(name) == "TextureSerializer";
    case Cls::ListFloat:
      return list_element(name) == "System.Single";
    default:
      return name == cls_name(c);
  }
}

class Decoder {
 public:
  // Keeps a reference to the graph, which must outlive the Decoder. maps_ and checked_ have one
  // entry per layout and are never resized, so pointers to a map stay valid.
  explicit Decoder(const Graph& g) : g_(g), maps_(g.layouts.size()), checked_(g.layouts.size(), Cls::Count) {}

  // Pairs a class object with the map of its layout, so that members are read by their position in
  // the spec, whatever order the file has them in.
  struct Obj {
    const ClassObject* c;
    const std::vector<int>* map;  // layout index -> member index
    const Value& at(std::size_t spec_index) const { return c->members[static_cast<std::size_t>((*map)[spec_index])]; }
  };

  // Wording for error messages only. A reference beyond the object table is reported, not
  // followed.
  std::string describe(Value v) const {
    if (v.is_null()) return "null";
    if (v.kind == Value::Kind::Prim) return std::string("a ") + nrbf::prim_name(v.prim) + " value";
    if (v.index() >= g_.objects.size()) return "a dangling reference";
    const auto& o = g_.objects[v.index()];
    if (const auto* c = std::get_if<ClassObject>(&o)) return "an object of class " + g_.layouts[c->layout].name;
    if (std::holds_alternative<ArrayObject>(o)) return "an array";
    return "a string";
  }

  Obj object(Value v, Cls want, const Path& p) {
    const ClassObject* c = g_.class_at(v);
    // A layout needs its full check once. When 4096 pixel lists share a layout, 4095 of them can
    // take this short way.
    if (c && checked_[c->layout] == want) return {c, &maps_[c->layout]};
    if (!c || !name_matches(want, g_.layouts[c->layout].name))
      fail(p, std::string("expected an object of class ") + cls_name(want) + ", found " + describe(v));
    check_layout(c->layout, want, p);
    return {c, &maps_[c->layout]};
  }

  // The path gains the member name only when the check fails, so a good value costs no text.
  std::int32_t int32(const Obj& o, std::span<const MemberSpec> layout_members, std::size_t i, const Path& up) {
    const Value& v = o.at(i);
    if (!v.is(Prim::Int32)) fail(Path{&up, layout_members[i].name}, "expected an Int32 value, found " + describe(v));
    return v.as_int32();
  }
  bool boolean(const Obj& o, std::span<const MemberSpec> layout_members, std::size_t i, const Path& up) {
    const Value& v = o.at(i);
    if (!v.is(Prim::Boolean)) fail(Path{&up, layout_members[i].name}, "expected a Boolean value, found " + describe(v));
    return v.as_bool();
  }
  // A null stays distinct from an empty string: it comes back as nullopt.
  std::optional<std::string> string(const Obj& o, std::span<const MemberSpec> layout_members, std::size_t i,
                                    const Path& up) {
    const Value& v = o.at(i);
    if (v.is_null()) return std::nullopt;
    const auto* s = g_.string_at(v);
    if (!s) fail(Path{&up, layout_members[i].name}, "expected a string or null, found " + describe(v));
    return s->text;
  }

  // The entries of a List<T>: _items[0 .. _size).
  std::span<const Value> list(Value v, Cls want, std::size_t max_size, const Path& p) {
    // The checks run from the outside in: class, array shape, element type, size, then the
    // caller's limit.
    Obj o = object(v, want, p);
    const Value& items = o.at(0);
    const ArrayObject* a = g_.array_at(items);
    Path ip{&p, "_items"};
    if (!a) fail(ip, "expected a one-dimensional array, found " + describe(items));
    if (a->shape != ArrayShape::Single || a->lengths.size() != 1 ||
        std::any_of(a->lower_bounds.begin(), a->lower_bounds.end(), [](std::int32_t b) { return b != 0; }))
      fail(ip, "expected a zero-based one-dimensional array");
    const bool floats = want == Cls::ListFloat;
    // Float lists need an array of Single, the others an array of non-primitives. This is why
    // grid() can call as_single on the entries without testing each one.
    if (floats != (a->element.kind == BinType::Primitive) || (floats && a->element.prim != Prim::Single))
      fail(ip, floats ? "expected an array of Single" : "expected an array of objects");
    std::int32_t size = int32(o, kListSpec, 1, p);
    // _size may be below the array length, because a list keeps spare capacity, and entries beyond
    // it are ignored. An array of 8 with _size 5 yields five entries, while _size 9 is refused.
    if (size < 0 || static_cast<std::size_t>(size) > a->items.size())
      fail(Path{&p, "_size"},
           "list size " + std::to_string(size) + " does not fit its array of " + std::to_string(a->items.size()));
    if (static_cast<std::size_t>(size) > max_size)
      fail(p, "a list of " + std::to_string(size) + " entries, more than the " + std::to_string(max_size) + " allowed");
    // A view into the graph, not a copy, so it is valid only as long as the graph.
    return {a->items.data(), static_cast<std::size_t>(size)};
  }

  TextureGrid grid(Value v, const Path& p) {
    const ArrayObject* a = g_.array_at(v);
    if (!a) fail(p, "expected a two-dimensional array, found " + describe(v));
    if (a->shape != ArrayShape::Rectangular || a->lengths.size() != 2 ||
        std::any_of(a->lower_bounds.begin(), a->lower_bounds.end(), [](std::int32_t b) { return b != 0; }))
      fail(p, "expected a zero-based rectangular array of rank 2");
    const int w = a->lengths[0], h = a->lengths[1];
    // The sides are checked before the cells are allocated, and an h of at least 1 rules out a
    // division by zero below.
    if (w < 1 || h < 1 || w > kMaxGridSide || h > kMaxGridSide)
      fail(p, "a texture grid of " + std::to_string(w) + " x " + std::to_string(h) + " (each side must be 1 to " +
                  std::to_string(kMaxGridSide) + ")");
    if (a->element.kind == BinType::Primitive) fail(p, "expected an array of lists, found an array of primitives");
    TextureGrid t;
    t.width = w;
    t.height = h;
    // Cells start out empty. Whether their number equals width times height is checked later, by
    // validate_grid.
    t.cells.resize(a->items.size());
    for (std::size_t k = 0; k < a->items.size(); ++k) {
      const Value& e = a->items[k];
      if (e.is_null()) continue;
      // Turns the flat index back into [x,y] for messages: with h = 16, cell 35 is [2,3].
      Path ep{&p, nullptr, static_cast<int>(k / static_cast<std::size_t>(h)),
              static_cast<int>(k % static_cast<std::size_t>(h))};
      auto f = list(e, Cls::ListFloat, 4, ep);
      // list() has already refused more than four entries, so this catches fewer.
      if (f.size() != 4) fail(ep, "a pixel list of " + std::to_string(f.size()) + " floats (expected 4)");
      Rgba c;
      for (int ch = 0; ch < 4; ++ch) {
        c[static_cast<std::size_t>(ch)] = f[static_cast<std::size_t>(ch)].as_single();
        if (!std::isfinite(c[static_cast<std::size_t>(ch)])) fail(ep, "a colour channel is not a finite number");
      }
      t.cells[k] = c;
    }
    return t;
  }

  itemsaver item(Value v, const Path& p) {
    Obj o = object(v, Cls::Itemsaver, p);
    const auto s = std::span<const MemberSpec>(kItemsaverSpec);
    itemsaver r;
    // The numbers are positions in kItemsaverSpec, not in the file; Obj::at translates them. A
    // wrong type throws here, while an integer out of range passes until validate().
    r.isepic = boolean(o, s, 0, p);
    r.typeofitem = string(o, s, 1, p);
    r.name = string(o, s, 2, p);
    r.description = string(o, s, 3, p);
    r.vanilla = boolean(o, s, 4, p);
    r.pickaxe = boolean(o, s, 5, p);
    r.lifesteal = boolean(o, s, 6, p);
    r.lifestealValue = int32(o, s, 7, p);
    r.tripleshot = boolean(o, s, 8, p);
    r.fireresist = boolean(o, s, 9, p);
    r.dpreducer = boolean(o, s, 10, p);
    r.damagereducing = boolean(o, s, 11, p);
    r.damagereducingValue = int32(o, s, 12, p);
    r.evasion = boolean(o, s, 13, p);
    r.evasionValue = int32(o, s, 14, p);
    r.bonusMana = int32(o, s, 15, p);
    r.itemstr = int32(o, s, 16, p);
    r.itemend = int32(o, s, 17, p);
    r.itemagi = int32(o, s, 18, p);
    r.itemlck = int32(o, s, 19, p);
    r.isEquipped = boolean(o, s, 20, p);
    r.translatedtexture = grid(o.at(21), Path{&p, "translatedtexture"});
    return r;
  }

  std::vector<itemsaver> items(Value root, Cls cls, const Path& p) {
    Obj o = object(root, cls, p);
    Path lp{&p, "bplist"};
    // The item limit is enforced before the first item is decoded.
    auto entries = list(o.at(0), Cls::ListItem, kMaxItems, lp);
    std::vector<itemsaver> out;
    out.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
      out.push_back(item(entries[i], Path{&p, "bplist", static_cast<int>(i)}));
    return out;
  }

  AnyRecord root() {
    // The class name of the root decides which record is read. A class that is only part of a
    // save, such as itemsaver, is refused as a root.
    Value r = Value::ref(g_.root);
    const ClassObject* c = g_.class_at(r);
    if (!c) fail(Path{}, "the root object is " + describe(r) + ", not a save record");
    const std::string& n = g_.layouts[c->layout].name;
    if (n == "saveload") return saveload_root(r);
    if (n == "SaveLoadItems") return SaveLoadItems{items(r, Cls::Items, Path{nullptr, "SaveLoadItems"})};
    if (n == "SaveLoadItemsDepo")
      return SaveLoadItemsDepo{items(r, Cls::ItemsDepo, Path{nullptr, "SaveLoadItemsDepo"})};
    if (n == "SaveLoadPlayerSkin") return skin_root(r);
    fail(Path{}, "the root object has class " + n + ", which is not a save record");
  }

 private:
  void check_layout(std::uint32_t layout, Cls want, const Path& p) {
    const ClassLayout& l = g_.layouts[layout];
    const auto layout_members = cls_spec(want);
    // Equal counts, together with each expected name being found exactly once, mean that the
    // file's members and the spec pair up one to one, with no extra member left over.
    if (l.member_names.size() != layout_members.size())
      fail(p, "class " + l.name + " has " + std::to_string(l.member_names.size()) + " members, expected " +
                  std::to_string(layout_members.size()));
    // Maps spec positions to file positions, with -1 for not found. If the spec began hp, mp and
    // the file mp, hp, the map would begin 1, 0.
    std::vector<int> map(layout_members.size(), -1);
    for (std::size_t i = 0; i < layout_members.size(); ++i) {
      for (std::size_t k = 0; k < l.member_names.size(); ++k) {
        if (l.member_names[k] != layout_members[i].name) continue;
        // The inner loop does not stop at the first match, because a second member of the same
        // name has to be noticed.
        if (map[i] != -1) fail(p, "class " + l.name + " has member " + layout_members[i].name + " twice");
        map[i] = static_cast<int>(k);
      }
      if (map[i] == -1) fail(p, "class " + l.name + " has no member " + layout_members[i].name);
      if (l.member_types.empty()) continue;  // untyped record: values are checked one by one
      const TypeInfo& t = l.member_types[static_cast<std::size_t>(map[i])];
      bool ok = false;
      switch (layout_members[i].kind) {
        case M::Int:
          ok = t.kind == BinType::Primitive && t.prim == Prim::Int32;
          break;
        case M::Bool:
          ok = t.kind == BinType::Primitive && t.prim == Prim::Boolean;
          break;
        case M::Str:
          // A string member may also be declared as a plain object; string() then checks the value
          // itself.
          ok = t.kind == BinType::String || t.kind == BinType::Object;
          break;
        case M::Obj:
          // The declared class is not compared here; object(), list() and grid() check the value
          // actually found.
          ok = t.kind != BinType::Primitive && t.kind != BinType::String && t.kind != BinType::StringArray;
          break;
      }
      if (!ok)
        fail(p, "member " + std::string(layout_members[i].name) + " of class " + l.name + " is declared as " +
                    nrbf::bin_type_name(t.kind) +
                    (t.kind == BinType::Primitive ? std::string(" ") + nrbf::prim_name(t.prim) : std::string()));
    }
    // Reached only if no check failed, since fail() throws. object() relies on this when it skips
    // a layout already marked for the wanted class.
    maps_[layout] = std::move(map);
    checked_[layout] = want;
  }

  saveload saveload_root(Value v) {
    Path p{nullptr, "saveload"};
    Obj o = object(v, Cls::Saveload, p);
    const auto s = std::span<const MemberSpec>(kSaveloadSpec);
    saveload r;
    // These are the first 13 spec members in order, so the loop index is also the spec position.
    // Reordering one list alone would load numbers into the wrong fields.
    std::int32_t* ints[] = {
        &r.hp,      &r.mp,   &r.exp,  &r.level,    &r.remainingsp, &r.strength,         &r.endurance,
        &r.agility, &r.luck, &r.gold, &r.diamonds, &r.expgate,     &r.dungeondifficulty};
    for (std::size_t i = 0; i < 13; ++i) *ints[i] = int32(o, s, i, p);
    r.mapAvailable = boolean(o, s, 13, p);
    r.nOfPotions = int32(o, s, 14, p);
    r.nOfArrows = int32(o, s, 15, p);
    r.levelName = string(o, s, 16, p);
    return r;
  }

  SaveLoadPlayerSkin skin_root(Value v) {
    Path p{nullptr, "SaveLoadPlayerSkin"};
    Obj o = object(v, Cls::Skin, p);
    SaveLoadPlayerSkin r;
    r.defaultSkin = boolean(o, kSkinSpec, 0, p);
    Path lp{&p, "playerSprites"};
    // More than kSkinFrames frames fail here; fewer pass and are refused by validate(), which
    // wants the exact number.
    auto entries = list(o.at(1), Cls::ListTexture, kSkinFrames, lp);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      Path ep{&p, "playerSprites", static_cast<int>(i)};
      Obj t = object(entries[i], Cls::TextureSerializer, ep);
      TextureSerializer ts;
      ts.translatedtexture = grid(t.at(0), Path{&ep, "translatedtexture"});
      r.playerSprites.push_back(std::move(ts));
    }
    return r;
  }

  const Graph& g_;
  std::vector<std::vector<int>> maps_;
  std::vector<Cls> checked_;
};

// Repeats the limits of Decoder::grid, because a record about to be written need not have come
// from a Decoder, and adds the check of the cell count.
Result<void> validate_grid(const TextureGrid& t, const std::string& where) {
  if (t.width < 1 || t.height < 1 || t.width > kMaxGridSide || t.height > kMaxGridSide)
    return Error{where + ": a texture grid of " + std::to_string(t.width) + " x " + std::to_string(t.height) +
                 " (each side must be 1 to " + std::to_string(kMaxGridSide) + ")"};
  if (t.cells.size() != static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height))
    return Error{where + ": the grid holds " + std::to_string(t.cells.size()) + " elements for " +
                 std::to_string(t.width) + " x " + std::to_string(t.height)};
  // Empty cells are valid. In filled ones each channel must be finite, but no range is imposed.
  for (const auto& c : t.cells)
    if (c)
      for (float f : *c)
        if (!std::isfinite(f)) return Error{where + ": a colour channel is not a finite number"};
  return {};
}

// Ties a field's name for messages to a pointer to the member and its inclusive range, so one loop
// can check the fields of either record type.
template <class R>
struct IntMember {
  const char* name;
  std::int32_t R::*field;
  IntRange range;
};

constexpr IntRange kAnyNonNegative{0, kIntMax};
// hp and mp share an upper limit, but mp has its own lower limit of 0. A field missing from this
// table would be written and loaded without a range check.
constexpr IntMember<saveload> kSaveloadInts[] = {
    {"hp", &saveload::hp, kBaseVitalRange},
    {"mp", &saveload::mp, {0, kBaseVitalRange.max}},
    {"exp", &saveload::exp, kAnyNonNegative},
    {"level", &saveload::level, kLevelRange},
    {"remainingsp", &saveload::remainingsp, kAttributeRange},
    {"strength", &saveload::strength, kAttributeRange},
    {"endurance", &saveload::endurance, kAttributeRange},
    {"agility", &saveload::agility, kAgilityRange},
    {"luck", &saveload::luck, kLuckRange},
    {"gold", &saveload::gold, kGoldRange},
    {"diamonds", &saveload::diamonds, kCountRange},
    {"expgate", &saveload::expgate, {1, kIntMax}},
    {"dungeondifficulty", &saveload::dungeondifficulty, kDifficultyRange},
    {"nOfPotions", &saveload::nOfPotions, kCountRange},
    {"nOfArrows", &saveload::nOfArrows, kCountRange},
};
// Checked even when the matching flag is off: an item without lifesteal still needs a
// lifestealValue in range.
constexpr IntMember<itemsaver> kItemsaverInts[] = {
    {"lifestealValue", &itemsaver::lifestealValue, kPercentRange},
    {"damagereducingValue", &itemsaver::damagereducingValue, kPercentRange},
    {"evasionValue", &itemsaver::evasionValue, kPercentRange},
    {"bonusMana", &itemsaver::bonusMana, kItemBonusRange},
    {"itemstr", &itemsaver::itemstr, kItemBonusRange},
    {"itemend", &itemsaver::itemend, kItemBonusRange},
    {"itemagi", &itemsaver::itemagi, kItemBonusRange},
    {"itemlck", &itemsaver::itemlck, kItemBonusRange},
};

template <class R, std::size_t N>
Result<void> validate_ints(const R& r, const IntMember<R> (&members)[N], const std::string& where) {
  // The limits are inclusive, and the first field that fails ends the check.
  for (const auto& m : members) {
    const std::int32_t v = r.*m.field;
    if (v < m.range.min || v > m.range.max)
      return Error{where + "." + m.name + " is " + std::to_string(v) + ", outside " + std::to_string(m.range.min) +
                   " to " + std::to_string(m.range.max) + ", the values the game can reach"};
  }
  return {};
}

// The reader refuses longer strings and invalid UTF-8; so does the writer.
Result<void> validate_string(const std::optional<std::string>& s, const std::string& where) {
  // An absent string is valid. The limit below counts bytes, not characters.
  if (!s) return {};
  if (s->size() > kMaxStringBytes)
    return Error{where + " is " + std::to_string(s->size()) + " bytes long, more than the " +
                 std::to_string(kMaxStringBytes) + " allowed"};
  if (!nrbf::valid_utf8(*s)) return Error{where + " is not valid UTF-8"};
  return {};
}

Result<void> validate_items(const std::vector<itemsaver>& items, const char* root) {
  if (items.size() > kMaxItems)
    return Error{std::string(root) + ".bplist: " + std::to_string(items.size()) + " items, more than the " +
                 std::to_string(kMaxItems) + " slots"};
  for (std::size_t i = 0; i < items.size(); ++i) {
    const itemsaver& it = items[i];
    const std::string where = std::string(root) + ".bplist[" + std::to_string(i) + "]";
    if (auto r = validate_ints(it, kItemsaverInts, where); !r) return r;
    // The pairs hold pointers, so the strings are not copied just to be checked.
    for (auto [name, s] : {std::pair{"typeofitem", &it.typeofitem}, std::pair{"name", &it.name},
                           std::pair{"description", &it.description}})
      if (auto r = validate_string(*s, where + "." + name); !r) return r;
    if (auto r = validate_grid(it.translatedtexture, where + ".translatedtexture"); !r) return r;
  }
  return {};
}

}  // namespace

// ---- public functions ----

template <>
const char* class_name<saveload>() {
  return "saveload";
}
template <>
const char* class_name<SaveLoadItems>() {
  return "SaveLoadItems";
}
template <>
const char* class_name<SaveLoadItemsDepo>() {
  return "SaveLoadItemsDepo";
}
template <>
const char* class_name<SaveLoadPlayerSkin>() {
  return "SaveLoadPlayerSkin";
}

// Picks the specialisation for the record type held at run time.
const char* class_name(const AnyRecord& record) {
  return std::visit([](const auto& r) { return class_name<std::decay_t<decltype(r)>>(); }, record);
}

Graph to_graph(const saveload& r, const EncodeOptions& o) {
  Builder b(o);
  const std::uint32_t l = b.layout("saveload", kSaveloadSpec, false, {});
  ClassObject c{
      l,
      {Value::int32(r.hp), Value::int32(r.mp), Value::int32(r.exp), Value::int32(r.level), Value::int32(r.remainingsp),
       Value::int32(r.strength), Value::int32(r.endurance), Value::int32(r.agility), Value::int32(r.luck),
       Value::int32(r.gold), Value::int32(r.diamonds), Value::int32(r.expgate), Value::int32(r.dungeondifficulty),
       Value::boolean(r.mapAvailable), Value::int32(r.nOfPotions), Value::int32(r.nOfArrows), Value::null()}};
  // The root goes in before the name, with null in its last place, and is patched once the string
  // has a reference.
  b.g.root = b.g.add(std::move(c));
  Value name = b.g.add_optional_string(r.levelName);
  std::get<ClassObject>(b.g.objects[b.g.root]).members.back() = name;
  // g is a member of b, not a local variable, so a plain return would copy the whole graph.
  return std::move(b.g);
}

Graph to_graph(const SaveLoadItems& r, const EncodeOptions& o) {
  Builder b(o);
  b.items_root("SaveLoadItems", r.bplist);
  return std::move(b.g);
}

Graph to_graph(const SaveLoadItemsDepo& r, const EncodeOptions& o) {
  Builder b(o);
  b.items_root("SaveLoadItemsDepo", r.bplist);
  return std::move(b.g);
}

Graph to_graph(const SaveLoadPlayerSkin& r, const EncodeOptions& o) {
  Builder b(o);
  const std::string list_name = b.list_of("TextureSerializer");
  const std::uint32_t root_layout =
      b.layout("SaveLoadPlayerSkin", kSkinSpec, false, {TypeInfo::system_class(list_name)});
  // The same pattern as in items_root: the root goes in first, its list last.
  b.g.root = b.g.add(ClassObject{root_layout, {Value::boolean(r.defaultSkin), Value::null()}});
  const std::uint32_t list_layout =
      b.layout(list_name.c_str(), kListSpec, true, {TypeInfo::user_class("TextureSerializer[]", o.library)});
  const std::string grid_type = std::string(kListPrefix) + "System.Single, " + kRuntimeLibrary + "]][,]";
  const std::uint32_t ts_layout =
      b.layout("TextureSerializer", kTextureSerializerSpec, false, {TypeInfo::system_class(grid_type)});
  std::vector<Value> values;
  for (const auto& ts : r.playerSprites) {
    // Each frame is added before its grid and reached by index afterwards, because grid() can move
    // the objects.
    const std::uint32_t idx = b.g.add(ClassObject{ts_layout, {Value::null()}});
    Value gv = b.grid(ts.translatedtexture);
    std::get<ClassObject>(b.g.objects[idx]).members[0] = gv;
    values.push_back(Value::ref(idx));
  }
  Value l = b.list(list_layout, std::move(values), TypeInfo::user_class("TextureSerializer", o.library));
  std::get<ClassObject>(b.g.objects[b.g.root]).members[1] = l;
  return std::move(b.g);
}

Result<void> validate(const saveload& r) {
  if (auto v = validate_ints(r, kSaveloadInts, "saveload"); !v) return v;
  return validate_string(r.levelName, "saveload.levelName");
}
Result<void> validate(const SaveLoadItems& r) { return validate_items(r.bplist, "SaveLoadItems"); }
Result<void> validate(const SaveLoadItemsDepo& r) { return validate_items(r.bplist, "SaveLoadItemsDepo"); }
Result<void> validate(const SaveLoadPlayerSkin& r) {
  // Unlike the item lists, which may be shorter than their limit, a skin needs exactly this many
  // frames.
  if (r.playerSprites.size() != kSkinFrames)
    return Error{"SaveLoadPlayerSkin.playerSprites holds " + std::to_string(r.playerSprites.size()) +
                 " frames, expected " + std::to_string(kSkinFrames)};
  for (std::size_t i = 0; i < r.playerSprites.size(); ++i) {
    auto v = validate_grid(r.playerSprites[i].translatedtexture,
                           "SaveLoadPlayerSkin.playerSprites[" + std::to_string(i) + "].translatedtexture");
    if (!v) return v;
  }
  return {};
}
Result<void> validate(const AnyRecord& r) {
  return std::visit([](const auto& x) { return validate(x); }, r);
}

template <class T>
Result<std::vector<std::uint8_t>> encode(const T& record, const EncodeOptions& o) {
  // Nothing is encoded unless the record passes the checks that from_graph applies, so a save
  // written here is not refused for its values when it comes back that way.
  if (auto v = validate(record); !v) return Error{"refusing to write an invalid save: " + v.error()};
  // The library identity is checked like the record's own strings, for length and UTF-8.
  if (auto v = validate_string(o.library, "the library identity"); !v)
    return Error{"refusing to write an invalid save: " + v.error()};
  // The record is copied into an AnyRecord inside the try, so running out of memory for that copy
  // is caught as well.
  try {
    // The bytes of nrbf::write(to_graph(record, o)), without the graph.
    return write_stream(AnyRecord{record}, o.library);
  } catch (const std::bad_alloc&) {
    return Error{"out of memory while encoding the save"};
  }
}
// The template body is in this source file, so the record types that callers use have to be
// instantiated here.
template Result<std::vector<std::uint8_t>> encode(const saveload&, const EncodeOptions&);
template Result<std::vector<std::uint8_t>> encode(const SaveLoadItems&, const EncodeOptions&);
template Result<std::vector<std::uint8_t>> encode(const SaveLoadItemsDepo&, const EncodeOptions&);
template Result<std::vector<std::uint8_t>> encode(const SaveLoadPlayerSkin&, const EncodeOptions&);

Result<std::vector<std::uint8_t>> encode(const AnyRecord& record, const EncodeOptions& o) {
  return std::visit([&](const auto& r) { return encode(r, o); }, record);
}

namespace {

// Turns Decoder's exceptions into an Error. Integer ranges are not checked yet; inspect() depends
// on that to return records that validate() refuses.
Result<AnyRecord> unchecked_record(const Graph& g) {
  try {
    return Decoder(g).root();
  } catch (const DecodeFailure& f) {
    return Error{"not a valid save record: " + f.message};
  } catch (const std::bad_alloc&) {
    return Error{"out of memory while decoding the save"};
  }
}

}  // namespace

Result<AnyRecord> from_graph(const Graph& g) {
  auto r = unchecked_record(g);
  if (!r) return r;
  if (auto v = validate(*r); !v) return Error{"invalid save: " + v.error()};
  return r;
}

template <class T>
Result<T> from_graph(const Graph& g) {
  // Without a template argument this calls the plain overload, since T cannot be deduced from a
  // Graph.
  auto r = from_graph(g);
  if (!r) return Error{r.error()};
  if (!std::holds_alternative<T>(*r))
    return Error{std::string("the file holds a ") + class_name(*r) + " record, expected " + class_name<T>()};
  return std::get<T>(std::move(r).value());
}
template Result<saveload> from_graph(const Graph&);
template Result<SaveLoadItems> from_graph(const Graph&);
template Result<SaveLoadItemsDepo> from_graph(const Graph&);
template Result<SaveLoadPlayerSkin> from_graph(const Graph&);

nrbf::Limits save_file_limits() {
  nrbf::Limits l;
  // The largest record that validate() lets through must fit: 21 items, each
  // with a 64 x 64 grid (two objects and 53 bytes a pixel) and three strings
  // of 64 KiB, come to 9 MB, 172,000 objects and 430,000 array elements.
  l.max_input_bytes = 16u << 20;
  // More than twice the 172,000 objects of the largest record; the limit on total elements is more
  // than four times its 430,000.
  l.max_records = 400000;
  // The longest array a valid save needs is a full grid, 64 x 64 = 4096 cells.
  l.max_array_length = kMaxGridSide * kMaxGridSide;
  l.max_total_elements = 2000000;
  l.max_string_bytes = kMaxStringBytes;
  // The widest class, itemsaver, has 22 members.
  l.max_members = 64;
  l.max_depth = 16;
  l.max_rank = 2;
  return l;
}

// Gives the reader the member types of a save class, in the file's member order rather than the
// spec's. False means that the class is unknown or its members differ, and types may then be
// partly filled.
bool save_class_member_types(const ClassLayout& l, std::vector<TypeInfo>& types) {
  for (std::uint8_t c = 0; c < static_cast<std::uint8_t>(Cls::Count); ++c) {
    const Cls cls = static_cast<Cls>(c);
    if (!name_matches(cls, l.name)) continue;
    const auto spec = cls_spec(cls);
    if (spec.size() != l.member_names.size()) return false;
    types.clear();
    for (const std::string& name : l.member_names) {
      auto m = std::find_if(spec.begin(), spec.end(), [&](const MemberSpec& m) { return name == m.name; });
      if (m == spec.end()) return false;
      // Obj members get the general object type; Decoder checks their real class later.
      types.push_back(m->kind == M::Obj ? TypeInfo::object() : type_of(m->kind, {}, false, {}));
    }
    return true;
  }
  return false;
}

Result<nrbf::Graph> read_save_graph(std::span<const std::uint8_t> bytes) {
  auto g = nrbf::read(bytes, save_file_limits(), save_class_member_types);
  if (!g) return Error{"not a valid MS-NRBF stream: " + g.error()};
  return g;
}

Result<AnyRecord> decode(std::span<const std::uint8_t> bytes) {
  // The direct reader comes first. What it does not accept goes through the graph, and that route
  // decides the result and the error text.
  if (auto direct = read_stream(bytes)) return std::move(*direct);
  auto g = read_save_graph(bytes);
  if (!g) return Error{g.error()};
  return from_graph(*g);
}

template <class T>
Result<T> decode(std::span<const std::uint8_t> bytes) {
  // A record of another type also falls through, so that from_graph can name both the type found
  // and the one expected.
  if (auto direct = read_stream(bytes); direct && std::holds_alternative<T>(*direct))
    return std::get<T>(std::move(*direct));
  auto g = read_save_graph(bytes);
  if (!g) return Error{g.error()};
  return from_graph<T>(*g);
}

// Returns a record even if validate() refuses it, with the reason in refusal; only a stream that
// cannot be read or decoded gives an Error. It goes straight to the graph, without trying
// read_stream.
Result<Inspected> inspect(std::span<const std::uint8_t> bytes) {
  auto g = read_save_graph(bytes);
  if (!g) return Error{g.error()};
  auto r = unchecked_record(*g);
  if (!r) return Error{r.error()};
  Inspected out{std::move(*r), {}};
  if (auto v = validate(out.record); !v) out.refusal = v.error();
  return out;
}
template Result<saveload> decode(std::span<const std::uint8_t>);
template Result<SaveLoadItems> decode(std::span<const std::uint8_t>);
template Result<SaveLoadItemsDepo> decode(std::span<const std::uint8_t>);
template Result<SaveLoadPlayerSkin> decode(std::span<const std::uint8_t>);

}  // namespace rd::records
