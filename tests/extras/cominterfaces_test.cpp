// The picture and stream interface skeletons: the reference count from creation to the release
// that frees the object, the query that answers no interface, and every slot's result with its
// outputs left as they were.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "graphics/extras/cominterfaces.h"

namespace vdm::graphics {
namespace {

// A stream that says when it is deleted.
class WatchedStream : public ISTREAM {
 public:
  // The flag is held by reference, so the caller's bool has to outlive the stream; the test
  // declares it first and reads it after the stream is gone.
  explicit WatchedStream(bool& gone) : gone_(gone) {}
  // The flag changes only when the destructor runs, which separates a count that merely reaches
  // zero from an object that is really deleted.
  ~WatchedStream() override { gone_ = true; }

 private:
  bool& gone_;
};

// The counts are checked through what ADDREF and RELEASE return, since each gives the new count. A
// first ADDREF that answers 2 shows that creation already left one reference with the caller.
TEST(ComInterfaces, CountStartsAtOneAndTheLastReleaseFreesTheObject) {
  bool gone = false;
  // Held as the base type, so the final RELEASE must get to the derived destructor through the
  // base for the flag to be set.
  CIUNKNOWN2* stream = new WatchedStream(gone);
  EXPECT_EQ(stream->ADDREF(), 2u);
  EXPECT_EQ(stream->RELEASE(), 1u);
  EXPECT_FALSE(gone);
  // This release ends the object's life: from here on the pointer dangles and only the flag may be
  // read.
  EXPECT_EQ(stream->RELEASE(), 0u);
  EXPECT_TRUE(gone);

  // The same count on an object from the factory, taken one step higher: 1 at creation, then 2, 3,
  // 2, 1, 0. It has no flag, so the returned counts are the only evidence here.
  IPICTURE* picture = IPICTURE::create();
  EXPECT_EQ(picture->ADDREF(), 2u);
  EXPECT_EQ(picture->ADDREF(), 3u);
  EXPECT_EQ(picture->RELEASE(), 2u);
  EXPECT_EQ(picture->RELEASE(), 1u);
  EXPECT_EQ(picture->RELEASE(), 0u);
}

TEST(ComInterfaces, QueryAnswersNoInterfaceWithANullPointer) {
  // IUnknown's own id, and the picture interface's {7BF80980-BF32-101A-8BBB-00AA00300CAB}.
  const InterfaceId ids[] = {kIID_IUnknown,
                             {0x7BF80980u, 0xBF32u, 0x101Au, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}}};
  IPICTURE* picture = IPICTURE::create();
  ISTREAM* stream = ISTREAM::create();
  // The casts give both elements one common type, which the braced list needs for its type to be
  // deduced.
  for (CIUNKNOWN2* object : {static_cast<CIUNKNOWN2*>(picture), static_cast<CIUNKNOWN2*>(stream)}) {
    for (const InterfaceId& id : ids) {
      SCOPED_TRACE(id.data1);
      // Starts out non-null, so the null found afterwards must have been written by the query.
      void* answer = object;
      EXPECT_EQ(object->QUERYINTERFACE(id, &answer), kE_NOINTERFACE);
      EXPECT_EQ(answer, nullptr);
      // The caller may pass no place for the answer; the query must still return the same code and
      // not write through the null pointer.
      EXPECT_EQ(object->QUERYINTERFACE(id, nullptr), kE_NOINTERFACE);
    }
  }
  // A failed query hands out no reference.
  EXPECT_EQ(picture->RELEASE(), 0u);
  EXPECT_EQ(stream->RELEASE(), 0u);
}

// Every output a slot could write, holding values that no slot would write; the pointers are
// never followed by a skeleton.
struct Outputs {
  OleHandle handle = 0xA5A5A5A5u;
  std::int16_t type = -21;
  std::int32_t number = 0x5A5A5A5A;
  DeviceHandle dc = reinterpret_cast<DeviceHandle>(std::uintptr_t{0xD0C0});
  std::uint32_t count32 = 0xC0FFEEu;
  std::uint64_t count64 = 0x1122334455667788u;
  std::uint64_t other64 = 0x8877665544332211u;
  // A made-up address that belongs to no object: it may be passed and compared, but a slot that
  // followed it would break the test run.
  ISTREAM* clone = reinterpret_cast<ISTREAM*>(std::uintptr_t{0x5E00});
  // Its 16 bytes match the length the Read row asks for, so even a slot that did fill it would
  // stay within bounds.
  std::array<char, 16> buffer = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  // Compares member by member, so a field added later is checked without further code; pointers
  // are compared by address.
  bool operator==(const Outputs&) const = default;
};

TEST(ComInterfaces, PictureSlotsAreNotImplementedAndTouchNoOutput) {
  struct Slot {
    const char* name;
    // A plain function pointer is enough because the lambdas in the rows capture nothing; all they
    // use comes in as arguments.
    HResult (*call)(IPICTURE&, Outputs&);
  };
  const Slot rows[] = {
      {"get_Handle", [](IPICTURE& p, Outputs& o) { return p.GET_HANDLE(&o.handle); }},
      {"get_hPal", [](IPICTURE& p, Outputs& o) { return p.GET_HPAL(&o.handle); }},
      {"get_Type", [](IPICTURE& p, Outputs& o) { return p.GET_TYPE(&o.type); }},
      {"get_Width", [](IPICTURE& p, Outputs& o) { return p.GET_WIDTH(&o.number); }},
      {"get_Height", [](IPICTURE& p, Outputs& o) { return p.GET_HEIGHT(&o.number); }},
      {"Render",
       [](IPICTURE& p, Outputs& o) {
         const PictureBounds bounds{0, 0, 100, 100};
         return p.RENDER(o.dc, 0, 0, 100, 100, 0, 2540, 2540, -2540, &bounds);
       }},
      {"set_hPal", [](IPICTURE& p, Outputs&) { return p.SET_HPAL(7); }},
      {"get_CurDC", [](IPICTURE& p, Outputs& o) { return p.GET_CURDC(&o.dc); }},
      {"SelectPicture", [](IPICTURE& p, Outputs& o) { return p.SELECTPICTURE(nullptr, &o.dc, &o.handle); }},
      {"get_KeepOriginalFormat", [](IPICTURE& p, Outputs& o) { return p.GET_KEEPORIGINALFORMAT(&o.number); }},
      {"put_KeepOriginalFormat", [](IPICTURE& p, Outputs&) { return p.PUT_KEEPORIGINALFORMAT(1); }},
      {"PictureChanged", [](IPICTURE& p, Outputs&) { return p.PICTURECHANGED(); }},
      {"SaveAsFile", [](IPICTURE& p, Outputs& o) { return p.SAVEASFILE(o.clone, 1, &o.number); }},
      {"get_Attributes", [](IPICTURE& p, Outputs& o) { return p.GET_ATTRIBUTES(&o.count32); }},
  };
  IPICTURE* picture = IPICTURE::create();
  for (const Slot& slot : rows) {
    SCOPED_TRACE(slot.name);
    // Made anew for each slot, so a value changed by one row cannot show up as a failure in the
    // next.
    Outputs outputs;
    EXPECT_EQ(slot.call(*picture, outputs), kE_NOTIMPL);
    EXPECT_EQ(outputs, Outputs());
  }
  // Zero here also shows that no slot kept a reference to the picture.
  EXPECT_EQ(picture->RELEASE(), 0u);
}

TEST(ComInterfaces, StreamSlotsReadNothingAndOnlyCopyToAndRevertSucceed) {
  struct Slot {
    const char* name;
    // Stored per row because the results differ: CopyTo and Revert report success, the others do
    // not.
    HResult result;
    HResult (*call)(ISTREAM&, Outputs&);
  };
  // CopyTo is the row to watch: it returns success, yet both its counters must keep their starting
  // values, so a caller cannot take the counts from them.
  const Slot rows[] = {
      {"Read", kE_NOTIMPL, [](ISTREAM& s, Outputs& o) { return s.READ(o.buffer.data(), 16, &o.count32); }},
      {"Read nothing", kE_NOTIMPL, [](ISTREAM& s, Outputs& o) { return s.READ(o.buffer.data(), 0, &o.count32); }},
      {"Write", kE_NOTIMPL, [](ISTREAM& s, Outputs& o) { return s.WRITE("abc", 3, &o.count32); }},
      {"Seek", kE_NOTIMPL, [](ISTREAM& s, Outputs& o) { return s.SEEK(-4, 2, &o.count64); }},
      {"SetSize", kE_NOTIMPL, [](ISTREAM& s, Outputs&) { return s.SETSIZE(1024); }},
      {"CopyTo", kS_OK, [](ISTREAM& s, Outputs& o) { return s.COPYTO(o.clone, 100, &o.count64, &o.other64); }},
      {"Commit", kE_NOTIMPL, [](ISTREAM& s, Outputs&) { return s.COMMIT(0); }},
      {"Revert", kS_OK, [](ISTREAM& s, Outputs&) { return s.REVERT(); }},
      {"LockRegion", kE_NOTIMPL, [](ISTREAM& s, Outputs&) { return s.LOCKREGION(0, 10, 1); }},
      {"UnlockRegion", kE_NOTIMPL, [](ISTREAM& s, Outputs&) { return s.UNLOCKREGION(0, 10, 1); }},
      {"Stat", kE_NOTIMPL,
       [](ISTREAM& s, Outputs& o) { return s.STAT_(reinterpret_cast<StreamStat*>(o.buffer.data()), 0); }},
      {"Clone", kE_NOTIMPL, [](ISTREAM& s, Outputs& o) { return s.CLONE(&o.clone); }},
  };
  ISTREAM* stream = ISTREAM::create();
  for (const Slot& slot : rows) {
    SCOPED_TRACE(slot.name);
    Outputs outputs;
    EXPECT_EQ(slot.call(*stream, outputs), slot.result);
    EXPECT_EQ(outputs, Outputs());
  }
  EXPECT_EQ(stream->RELEASE(), 0u);
}

}  // namespace
}  // namespace vdm::graphics
