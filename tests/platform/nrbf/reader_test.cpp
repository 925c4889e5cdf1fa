// The generic MS-NRBF writer and reader over graphs of every array and value kind.
#include "platform/nrbf/reader.h"

#include <gtest/gtest.h>

#include "platform/nrbf/writer.h"

namespace rd::test {
namespace {

using nrbf::ArrayObject;
using nrbf::ArrayShape;
using nrbf::BinType;
using nrbf::ClassLayout;
using nrbf::ClassObject;
using nrbf::Graph;
using nrbf::Prim;
using nrbf::TypeInfo;
using nrbf::Value;

const std::string kLib = "Some.Other.Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=0123456789abcdef";
const std::string kFloatList = "System.Collections.Generic.List`1[[System.Single, mscorlib]]";

// Builds one graph, writes it, reads it back and writes it again; equal bytes and a few values
// looked up in the copy together show that nothing was lost.
TEST(NrbfCodec, GenericGraphRoundTripsWithEveryArrayAndValueKind) {
  Graph g;
  // Values are matched to these names by position, so the checks on members[3] to members[10]
  // below depend on this order. The arrays are declared as plain objects.
  ClassLayout typed{
      "Thing",
      kLib,
      false,
      {"b", "i", "d", "c", "dec", "s", "o", "arr", "grid", "jag", "off"},
      {TypeInfo::primitive(Prim::Boolean), TypeInfo::primitive(Prim::Int64), TypeInfo::primitive(Prim::Double),
       TypeInfo::primitive(Prim::Char), TypeInfo::primitive(Prim::Decimal), TypeInfo::string(), TypeInfo::object(),
       TypeInfo::object(), TypeInfo::object(), TypeInfo::object(), TypeInfo::object()}};
  auto lt = g.add_layout(typed);
  // No member types are given here, unlike the layout above, so both kinds of layout go through
  // the codec.
  auto lu = g.add_layout(ClassLayout{"Untyped", "", true, {"x", "y"}, {}});
  // A decimal value holds an index into this table, not the number: raw 0 below stands for
  // "12.50", kept as text with its trailing zero.
  g.decimals.push_back("12.50");
  double d = -2.5;
  std::uint64_t dbits;
  std::memcpy(&dbits, &d, 8);
  Value strs = Value::ref(g.add(ArrayObject{
      ArrayShape::Single, {3}, {}, TypeInfo::string(), {g.add_string("a"), Value::null(), g.add_string("ü")}}));
  // The values set below leave null runs of 9 (items 1 to 9) and 288 (items 11 to 298). The format
  // counts runs up to 255 in one byte and longer ones in four, so both lengths matter.
  std::vector<Value> many(300, Value::null());
  many[0] = Value::int32(7);  // boxed primitive: MemberPrimitiveTyped
  many[299] = strs;
  many[150] = Value::null();
  many[10] = Value::ref(g.add(ClassObject{lu, {Value::int32(1), g.add_string("y")}}));
  Value objs = Value::ref(g.add(ArrayObject{ArrayShape::Single, {300}, {}, TypeInfo::object(), many}));
  // The 2 x 3 grid is one flat list of six items; 0xffff is the bit pattern of -1 as an Int16.
  Value grid = Value::ref(g.add(ArrayObject{
      ArrayShape::Rectangular,
      {2, 3},
      {},
      TypeInfo::primitive(Prim::Int16),
      {Value::primitive(Prim::Int16, 1), Value::primitive(Prim::Int16, 2), Value::primitive(Prim::Int16, 3),
       Value::primitive(Prim::Int16, 4), Value::primitive(Prim::Int16, 5), Value::primitive(Prim::Int16, 0xffff)}}));
  Value jag = Value::ref(g.add(
      ArrayObject{ArrayShape::Jagged, {2}, {}, TypeInfo::primitive_array(Prim::Byte), {Value::null(), Value::null()}}));
  // Lower bound 5 with length 2 covers indices 5 and 6. Both items start null because the root,
  // which the second will refer to, is not added yet.
  Value off = Value::ref(g.add(
      ArrayObject{ArrayShape::Single, {2}, {5}, TypeInfo::user_class("Thing", kLib), {Value::null(), Value::null()}}));
  // The Int64 has its highest and lowest bits set, so a value cut short or passed through a double
  // would show.
  auto root =
      g.add(ClassObject{lt,
                        {Value::boolean(true), Value::primitive(Prim::Int64, 0x8000000000000001ull),
                         Value::primitive(Prim::Double, dbits), Value::primitive(Prim::Char, 0x20AC),
                         Value::primitive(Prim::Decimal, 0), g.add_string("hello"), objs, strs, grid, jag, off}});
  g.root = root;
  // The root refers to itself through the offset array: cycles are fine for the codec.
  std::get<ArrayObject>(g.objects[off.index()]).items[1] = Value::ref(root);

  auto bytes = nrbf::write(g);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  auto back = nrbf::read(*bytes);
  ASSERT_TRUE(back.ok()) << back.error();
  // Same graph: writing it again gives the same bytes.
  auto again = nrbf::write(*back);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(*again, *bytes);

  const auto* r = back->class_at(Value::ref(back->root));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(back->layouts[r->layout].library, kLib);
  EXPECT_EQ(r->members[3].raw, 0x20ACu);
  EXPECT_EQ(back->decimals.at(r->members[4].raw), "12.50");
  EXPECT_EQ(back->string_at(r->members[5])->text, "hello");
  const auto* o = back->array_at(r->members[6]);
  ASSERT_EQ(o->items.size(), 300u);
  EXPECT_TRUE(o->items[0].is(Prim::Int32));
  EXPECT_TRUE(o->items[5].is_null());
  // Comparing addresses, not contents: two equal copies of the string array would fail here.
  EXPECT_EQ(back->array_at(o->items[299]), back->array_at(r->members[7]));  // shared object
  const auto* off2 = back->array_at(r->members[10]);
  EXPECT_EQ(off2->lower_bounds, std::vector<std::int32_t>{5});
  EXPECT_EQ(off2->items[1].index(), back->root);
}

TEST(NrbfCodec, WriterRefusesInconsistentGraphs) {
  Graph g;
  auto l = g.add_layout(ClassLayout{"C", kLib, false, {"a"}, {TypeInfo::primitive(Prim::Int32)}});
  g.root = g.add(ClassObject{l, {Value::boolean(true)}});
  EXPECT_FALSE(nrbf::write(g).ok());
  // Only the value's type changes, so the write that now succeeds shows that the Boolean in an
  // Int32 member caused the refusal.
  std::get<ClassObject>(g.objects[0]).members[0] = Value::int32(1);
  EXPECT_TRUE(nrbf::write(g).ok());
  // Two values for a layout with one member.
  std::get<ClassObject>(g.objects[0]).members.push_back(Value::null());
  EXPECT_FALSE(nrbf::write(g).ok());
  Graph h;
  auto l2 = h.add_layout(ClassLayout{"C", kLib, false, {"a"}, {TypeInfo::object()}});
  // The graph holds a single object, so reference 42 leads nowhere; the member is declared as
  // object, which rules out a type mismatch as the cause.
  h.root = h.add(ClassObject{l2, {Value::ref(42)}});
  EXPECT_FALSE(nrbf::write(h).ok());
}

}  // namespace
}  // namespace rd::test
