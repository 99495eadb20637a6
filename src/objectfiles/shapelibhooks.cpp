// shapelib's file access through checked writes.
#include "objectfiles/shapelibhooks.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vdm::objectfiles {

int& shapelibWriteError() {
  thread_local int error = 0;
  return error;
}

namespace {

SAFile hookOpen(const char* name, const char* access) { return reinterpret_cast<SAFile>(std::fopen(name, access)); }
SAOffset hookRead(void* p, SAOffset size, SAOffset n, SAFile f) {
  return std::fread(p, size, n, reinterpret_cast<FILE*>(f));
}
SAOffset hookWrite(void* p, SAOffset size, SAOffset n, SAFile f) {
  const SAOffset done = std::fwrite(p, size, n, reinterpret_cast<FILE*>(f));
  if (done != n && shapelibWriteError() == 0) shapelibWriteError() = errno != 0 ? errno : EIO;
  return done;
}
SAOffset hookSeek(SAFile f, SAOffset offset, int whence) {
  return static_cast<SAOffset>(std::fseek(reinterpret_cast<FILE*>(f), static_cast<long>(offset), whence));
}
SAOffset hookTell(SAFile f) { return static_cast<SAOffset>(std::ftell(reinterpret_cast<FILE*>(f))); }
int hookFlush(SAFile f) {
  const int rc = std::fflush(reinterpret_cast<FILE*>(f));
  if (rc != 0 && shapelibWriteError() == 0) shapelibWriteError() = errno;
  return rc;
}
int hookClose(SAFile f) {
  FILE* file = reinterpret_cast<FILE*>(f);
  int rc = std::fflush(file);
  if (rc == 0) rc = ::fsync(::fileno(file));
  if (std::fclose(file) != 0) rc = -1;
  if (rc != 0 && shapelibWriteError() == 0) shapelibWriteError() = errno != 0 ? errno : EIO;
  return rc;
}
int hookRemove(const char* name) { return std::remove(name); }
void hookError(const char*) {}

}  // namespace

SAHooks writeHooks() {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.FOpen = hookOpen;
  hooks.FRead = hookRead;
  hooks.FWrite = hookWrite;
  hooks.FSeek = hookSeek;
  hooks.FTell = hookTell;
  hooks.FFlush = hookFlush;
  hooks.FClose = hookClose;
  hooks.Remove = hookRemove;
  hooks.Error = hookError;
  return hooks;
}

}  // namespace vdm::objectfiles
