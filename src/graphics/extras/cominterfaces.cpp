/*
 * Keeps the reference count that decides how long a picture or stream object lives, and gives
 * fixed answers for the slots of both interfaces. The count is the only state here: the slots
 * neither read nor change it, so they can be called in any order while a reference is held. The
 * slots ignore their arguments, so null pointers are accepted.
 */
#include "graphics/extras/cominterfaces.h"

namespace vdm::graphics {

// No reference is added, since no interface is handed out; the caller has nothing extra to release
// after this call.
HResult CIUNKNOWN2::QUERYINTERFACE(const InterfaceId&, void** object) {
  if (object != nullptr) *object = nullptr;
  return kE_NOINTERFACE;
}

// A plain increment, not an atomic one, so threads sharing an object must synchronise their calls.
std::uint32_t CIUNKNOWN2::ADDREF() { return ++NREFCOUNT_; }

std::uint32_t CIUNKNOWN2::RELEASE() {
  // The count is copied to a local because the member no longer exists after the delete. From
  // create(), ADDREF gives 2, then RELEASE gives 1 and the next gives 0.
  const std::uint32_t count = --NREFCOUNT_;
  // The virtual destructor lets this delete from the base destroy the whole derived object.
  if (count == 0) delete this;
  return count;
}

HResult IPICTURE::GET_HANDLE(OleHandle*) { return kE_NOTIMPL; }
HResult IPICTURE::GET_HPAL(OleHandle*) { return kE_NOTIMPL; }
HResult IPICTURE::GET_TYPE(std::int16_t*) { return kE_NOTIMPL; }
HResult IPICTURE::GET_WIDTH(std::int32_t*) { return kE_NOTIMPL; }
HResult IPICTURE::GET_HEIGHT(std::int32_t*) { return kE_NOTIMPL; }
HResult IPICTURE::RENDER(DeviceHandle, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         std::int32_t, std::int32_t, std::int32_t, const PictureBounds*) {
  return kE_NOTIMPL;
}
HResult IPICTURE::SET_HPAL(OleHandle) { return kE_NOTIMPL; }
HResult IPICTURE::GET_CURDC(DeviceHandle*) { return kE_NOTIMPL; }
HResult IPICTURE::SELECTPICTURE(DeviceHandle, DeviceHandle*, OleHandle*) { return kE_NOTIMPL; }
HResult IPICTURE::GET_KEEPORIGINALFORMAT(std::int32_t*) { return kE_NOTIMPL; }
HResult IPICTURE::PUT_KEEPORIGINALFORMAT(std::int32_t) { return kE_NOTIMPL; }
HResult IPICTURE::PICTURECHANGED() { return kE_NOTIMPL; }
HResult IPICTURE::SAVEASFILE(ISTREAM*, std::int32_t, std::int32_t*) { return kE_NOTIMPL; }
HResult IPICTURE::GET_ATTRIBUTES(std::uint32_t*) { return kE_NOTIMPL; }

HResult ISTREAM::READ(void*, std::uint32_t, std::uint32_t*) { return kE_NOTIMPL; }
HResult ISTREAM::WRITE(const void*, std::uint32_t, std::uint32_t*) { return kE_NOTIMPL; }
HResult ISTREAM::SEEK(std::int64_t, std::uint32_t, std::uint64_t*) { return kE_NOTIMPL; }
HResult ISTREAM::SETSIZE(std::uint64_t) { return kE_NOTIMPL; }
// Success here does not mean that bytes were moved: both counters keep whatever the caller put in
// them.
HResult ISTREAM::COPYTO(ISTREAM*, std::uint64_t, std::uint64_t*, std::uint64_t*) { return kS_OK; }
HResult ISTREAM::COMMIT(std::uint32_t) { return kE_NOTIMPL; }
HResult ISTREAM::REVERT() { return kS_OK; }
HResult ISTREAM::LOCKREGION(std::uint64_t, std::uint64_t, std::uint32_t) { return kE_NOTIMPL; }
HResult ISTREAM::UNLOCKREGION(std::uint64_t, std::uint64_t, std::uint32_t) { return kE_NOTIMPL; }
HResult ISTREAM::STAT_(StreamStat*, std::uint32_t) { return kE_NOTIMPL; }
HResult ISTREAM::CLONE(ISTREAM**) { return kE_NOTIMPL; }

}  // namespace vdm::graphics
