#pragma once

#include <cstdint>

namespace rd::nrbf {

// [MS-NRBF] 2.1.2.1 RecordTypeEnumeration.
enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

// Wire size of a fixed-size primitive, 0 for Char and Decimal (variable) and
// for Null and String (not primitives on the wire).
inline unsigned prim_size(std::uint8_t p) {
  switch (p) {
    case 1:
    case 2:
    case 10:
      return 1;  // Boolean, Byte, SByte
    case 7:
    case 14:
      return 2;  // Int16, UInt16
    case 8:
    case 11:
    case 15:
      return 4;  // Int32, Single, UInt32
    case 6:
    case 9:
    case 12:
    case 13:
    case 16:
      return 8;  // Double, Int64, TimeSpan, DateTime, UInt64
    default:
      return 0;
  }
}

}  // namespace rd::nrbf
