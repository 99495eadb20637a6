// Skeletons of the component model's picture and stream interfaces: a reference-counted base
// (CIUNKNOWN2) that answers no interface query, and IPICTURE and ISTREAM, whose slots report
// "not implemented" (ISTREAM's COPYTO and REVERT report success) and never touch their outputs.
// No window uses them; they need no service of the operating system and know nothing of Qt.
#pragma once

#include <array>
#include <cstdint>

namespace vdm::graphics {

// A component-model result: 32 bits, signed, negative on failure, with the standard values.
using HResult = std::int32_t;
constexpr HResult kS_OK = 0;
constexpr HResult kE_NOTIMPL = static_cast<HResult>(0x80004001u);
constexpr HResult kE_NOINTERFACE = static_cast<HResult>(0x80004002u);

// A 128-bit interface id in its usual four parts.
struct InterfaceId {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};
  friend bool operator==(const InterfaceId&, const InterfaceId&) = default;
};
// {00000000-0000-0000-C000-000000000046}, the id every component answers to in the model.
constexpr InterfaceId kIID_IUnknown{0x00000000u, 0x0000u, 0x0000u, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The slots' argument types, by their sizes in the interfaces: handles are 32-bit, picture sizes
// and positions signed 32-bit (0.01 mm), stream offsets and lengths 64-bit.
using OleHandle = std::uint32_t;
using DeviceHandle = void*;
struct PictureBounds {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct StreamStat;  // the stream's description that STAT_ would fill in
class ISTREAM;

// The reference-counted base. An object lives on the heap from its class's create() with the
// count 1; ADDREF raises the count, RELEASE lowers it, and the RELEASE that reaches 0 deletes it.
// Objects do not move, so the address handed out stays valid for the object's life.
class CIUNKNOWN2 {
 public:
  CIUNKNOWN2(const CIUNKNOWN2&) = delete;
  CIUNKNOWN2& operator=(const CIUNKNOWN2&) = delete;

  // Answers no interface, IUnknown's own included: sets *object to null (when the caller gave a
  // place for it) and returns kE_NOINTERFACE.
  HResult QUERYINTERFACE(const InterfaceId& iid, void** object);
  // The new count.
  std::uint32_t ADDREF();
  // The new count; at 0 the object is gone.
  std::uint32_t RELEASE();

 protected:
  CIUNKNOWN2() = default;  // INIT: the count starts at 1
  virtual ~CIUNKNOWN2() = default;

 private:
  std::uint32_t NREFCOUNT_ = 1;
};

// The picture interface's 14 slots; every one returns kE_NOTIMPL and leaves its outputs as they were.
class IPICTURE : public CIUNKNOWN2 {
 public:
  static IPICTURE* create() { return new IPICTURE(); }

  HResult GET_HANDLE(OleHandle* handle);
  HResult GET_HPAL(OleHandle* palette);
  HResult GET_TYPE(std::int16_t* type);
  HResult GET_WIDTH(std::int32_t* width);
  HResult GET_HEIGHT(std::int32_t* height);
  HResult RENDER(DeviceHandle dc, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy, std::int32_t xSrc,
                 std::int32_t ySrc, std::int32_t cxSrc, std::int32_t cySrc, const PictureBounds* bounds);
  HResult SET_HPAL(OleHandle palette);
  HResult GET_CURDC(DeviceHandle* dc);
  HResult SELECTPICTURE(DeviceHandle dcIn, DeviceHandle* dcOut, OleHandle* bitmapOut);
  HResult GET_KEEPORIGINALFORMAT(std::int32_t* keep);
  HResult PUT_KEEPORIGINALFORMAT(std::int32_t keep);
  HResult PICTURECHANGED();
  HResult SAVEASFILE(ISTREAM* stream, std::int32_t saveMemCopy, std::int32_t* size);
  HResult GET_ATTRIBUTES(std::uint32_t* attributes);

 protected:
  IPICTURE() = default;
};

// The stream interface's 11 slots: COPYTO and REVERT return kS_OK and do nothing, the other nine
// return kE_NOTIMPL; none touches its outputs (READ fills nothing of the buffer).
class ISTREAM : public CIUNKNOWN2 {
 public:
  static ISTREAM* create() { return new ISTREAM(); }

  HResult READ(void* buffer, std::uint32_t bytes, std::uint32_t* bytesRead);
  HResult WRITE(const void* buffer, std::uint32_t bytes, std::uint32_t* bytesWritten);
  HResult SEEK(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition);
  HResult SETSIZE(std::uint64_t newSize);
  HResult COPYTO(ISTREAM* target, std::uint64_t bytes, std::uint64_t* bytesRead, std::uint64_t* bytesWritten);
  HResult COMMIT(std::uint32_t flags);
  HResult REVERT();
  HResult LOCKREGION(std::uint64_t offset, std::uint64_t bytes, std::uint32_t lockType);
  HResult UNLOCKREGION(std::uint64_t offset, std::uint64_t bytes, std::uint32_t lockType);
  HResult STAT_(StreamStat* stat, std::uint32_t flags);
  HResult CLONE(ISTREAM** copy);

 protected:
  ISTREAM() = default;
};

}  // namespace vdm::graphics
